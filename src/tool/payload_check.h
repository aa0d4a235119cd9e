// The launcher's own checks of a payload, run on the author's machine before it ships.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "launcher/zip/structure.h"

namespace zipstart {

// The largest archive a setup may carry. The launcher maps its whole image into a 32-bit process,
// whose 2 GiB of address space also hold the system DLLs (loaded where address-space
// randomisation puts them, which splits the free space), the heaps and the thread stacks: the
// largest free range is rarely much above 1.5 GiB. 1 GiB leaves that margin.
inline constexpr std::uint64_t kMaxArchiveBytes = std::uint64_t{1} << 30;

// Everything the launcher checks before it writes a file (checkArchive), then what the packer
// requires of the target (requireListedTarget). Throws DamagedPayload naming the entry or the
// target and the reason.
ZipStructure checkPayload(const char* archive, std::size_t size, const std::string& target);

}  // namespace zipstart
