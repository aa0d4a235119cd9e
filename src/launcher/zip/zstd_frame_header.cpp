#include "launcher/zip/zstd_frame_header.h"

#include <string>

namespace zipstart {

namespace {

constexpr std::uint32_t kMagic = 0xFD2FB528;
constexpr std::size_t kMagicSize = 4;

// The frame header descriptor's bits.
constexpr unsigned kContentSizeFlagShift = 6;
constexpr std::uint8_t kSingleSegment = 0x20;
constexpr std::uint8_t kReserved = 0x08;
constexpr std::uint8_t kDictionaryIdFlag = 0x03;

constexpr std::size_t kDictionaryIdBytes[] = {0, 1, 2, 4};
constexpr std::size_t kContentSizeBytes[] = {0, 2, 4, 8};
// A two-byte content size counts from 256.
constexpr std::uint64_t kTwoByteSizeBase = 256;

// The window descriptor: an exponent over 2^10 and an eighth of that for each step of the mantissa.
constexpr unsigned kWindowLogBase = 10;
std::uint64_t windowSizeOf(std::uint8_t descriptor) {
  const std::uint64_t base = std::uint64_t{1} << (kWindowLogBase + (descriptor >> 3));
  return base + base / 8 * (descriptor & 7);
}

// A little-endian field of 0 to 8 bytes.
std::uint64_t readLe(const ByteView& field) {
  const std::string bytes = field.text();
  std::uint64_t value = 0;
  for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) value = value << 8 | static_cast<unsigned char>(*byte);
  return value;
}

}  // namespace

ZstdFrameHeader readZstdFrameHeader(const ByteView& frame, const std::string& what) {
  if (!frame.holds(0, kMagicSize + 1) || frame.u32(0) != kMagic) throw DamagedPayload(what + ": it is no zstd frame");
  const auto descriptor = static_cast<std::uint8_t>(readLe(frame.slice(kMagicSize, 1, what)));
  if (descriptor & kReserved) throw DamagedPayload(what + ": its zstd frame header sets the reserved bit");
  const bool singleSegment = (descriptor & kSingleSegment) != 0;
  const unsigned contentSizeFlag = descriptor >> kContentSizeFlagShift;
  const std::size_t dictionaryBytes = kDictionaryIdBytes[descriptor & kDictionaryIdFlag];
  const std::size_t contentBytes = contentSizeFlag == 0 && singleSegment ? 1 : kContentSizeBytes[contentSizeFlag];
  std::uint64_t at = kMagicSize + 1;
  const std::string header = what + "'s zstd frame header";
  ZstdFrameHeader fields;
  std::uint8_t windowDescriptor = 0;
  if (!singleSegment) windowDescriptor = static_cast<std::uint8_t>(readLe(frame.slice(at++, 1, header)));
  fields.needsDictionary = readLe(frame.slice(at, dictionaryBytes, header)) != 0;
  at += dictionaryBytes;
  if (contentBytes > 0) {
    const std::uint64_t size = readLe(frame.slice(at, contentBytes, header));
    fields.contentSize = contentBytes == 2 ? size + kTwoByteSizeBase : size;
  }
  fields.windowSize = singleSegment ? *fields.contentSize : windowSizeOf(windowDescriptor);
  return fields;
}

}  // namespace zipstart
