// The smallest PE32 image the packer reads: its headers and one resource section holding the
// bytes a test gives, for directories no linker would write.
#pragma once

#include <cstdint>

#include "pack/little_endian.h"

namespace packtest {

// Where the resource section lies in memory, for data entries to point into it.
inline constexpr std::uint32_t kSyntheticSectionRva = 0x1000;

// An image whose only section, .rsrc, holds `section`, at file offset syntheticSectionOffset().
zipstart::Bytes syntheticImage(const zipstart::Bytes& section);

std::uint32_t syntheticSectionOffset();

}  // namespace packtest
