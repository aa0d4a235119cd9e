// Little-endian integers read from and written into byte buffers: the byte order of ZIP records and
// of every PE, resource and icon structure. Both take a position the caller has already checked to
// lie within the buffer.
#pragma once

#include <cstdint>

namespace zipstart {

inline std::uint16_t readLe16(const unsigned char* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

inline std::uint32_t readLe32(const unsigned char* at) {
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

inline std::uint64_t readLe64(const unsigned char* at) {
  return static_cast<std::uint64_t>(readLe32(at)) | static_cast<std::uint64_t>(readLe32(at + 4)) << 32;
}

}  // namespace zipstart
