// Little-endian integers in byte buffers, the byte order of every PE, resource and icon structure.
// Readers take a position the caller has already checked to lie within the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zipstart {

using Bytes = std::vector<std::uint8_t>;

inline std::uint16_t readLe16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

inline std::uint32_t readLe32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(readLe16(at)) | static_cast<std::uint32_t>(readLe16(at + 2)) << 16;
}

inline void writeLe16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void writeLe32(std::uint8_t* at, std::uint32_t value) {
  writeLe16(at, static_cast<std::uint16_t>(value));
  writeLe16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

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
