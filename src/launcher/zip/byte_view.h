// A read-only window on archive bytes in memory, with bounds-checked slicing and little-endian
// field reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "launcher/zip/damaged_payload.h"
#include "launcher/zip/format.h"
#include "launcher/zip/little_endian.h"

namespace zipstart {

// Does not own the bytes, which must outlive it. Offsets are 64-bit so that sums of untrusted
// fields cannot wrap before they are compared with the size.
class ByteView {
 public:
  ByteView() = default;
  ByteView(const char* data, std::uint64_t size) : data_(data), size_(size) {}

  std::uint64_t size() const { return size_; }

  bool holds(std::uint64_t offset, std::uint64_t length) const { return offset <= size_ && length <= size_ - offset; }

  // The bytes [offset, offset + length); throws DamagedPayload("<what> lies outside ...") unless
  // they lie inside this window.
  ByteView slice(std::uint64_t offset, std::uint64_t length, const std::string& what) const {
    if (!holds(offset, length)) throw DamagedPayload(what + " lies outside the archive");
    return ByteView(data_ + static_cast<std::size_t>(offset), length);
  }

  // Field reads; `at` plus the field's width must lie inside (callers slice the record first).
  std::uint8_t u8(std::size_t at) const { return *bytes(at); }
  std::uint16_t u16(std::size_t at) const { return readLe16(bytes(at)); }
  std::uint32_t u32(std::size_t at) const { return readLe32(bytes(at)); }
  std::uint64_t u64(std::size_t at) const { return readLe64(bytes(at)); }

  bool startsWith(const zip::Signature& signature) const {
    return size_ >= sizeof signature && std::memcmp(data_, signature, sizeof signature) == 0;
  }

  std::string text() const { return std::string(data_, static_cast<std::size_t>(size_)); }

 private:
  const unsigned char* bytes(std::size_t at) const { return reinterpret_cast<const unsigned char*>(data_ + at); }

  const char* data_ = nullptr;
  std::uint64_t size_ = 0;
};

}  // namespace zipstart
