// A header's extra field: a sequence of blocks, each a 2-byte id, a 2-byte size and that many bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "launcher/zip/byte_view.h"

namespace zipstart {

// The data of the block with `id` in `extra`, nothing when there is none. Throws DamagedPayload
// (naming `entry`, and the block as `blockName`) unless `extra` is exactly a sequence of blocks
// with at most one block of that id: two would leave the reader to pick one.
std::optional<ByteView> extraBlock(const ByteView& extra, std::uint16_t id, const std::string& entry,
                                   const std::string& blockName);

}  // namespace zipstart
