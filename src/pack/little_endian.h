// Little-endian integers appended to byte buffers, the byte order of every PE, resource and icon
// structure; the readers and in-place writers are the ZIP reader's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "launcher/zip/little_endian.h"

namespace zipstart {

using Bytes = std::vector<std::uint8_t>;

inline void appendLe16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void appendLe32(Bytes& out, std::uint32_t value) {
  appendLe16(out, static_cast<std::uint16_t>(value));
  appendLe16(out, static_cast<std::uint16_t>(value >> 16));
}

// `value` rounded up to a multiple of `alignment`, which is a power of two.
constexpr std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment) {
  return (value + alignment - 1) & ~(alignment - 1);
}

}  // namespace zipstart
