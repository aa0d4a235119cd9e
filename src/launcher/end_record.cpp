#include "end_record.h"

#include <algorithm>
#include <cstring>

namespace zipstart {

namespace {

constexpr std::size_t kRecordSize = 22;
constexpr std::size_t kMaxCommentSize = 0xFFFF;
// Tools that write to a pipe may pad their output after the record (bsdtar pads to its block).
constexpr std::size_t kMaxTrailingBytes = 0x10000;
constexpr char kSignature[] = {'P', 'K', 5, 6};

std::uint16_t readLittleEndian16(const char* at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(at[0]) | static_cast<unsigned char>(at[1]) << 8);
}

}  // namespace

std::optional<EndRecord> findEndRecord(const char* data, std::size_t size) {
  if (data == nullptr || size < kRecordSize) return std::nullopt;
  const std::size_t lowest = size - kRecordSize - std::min(size - kRecordSize, kMaxCommentSize + kMaxTrailingBytes);
  for (std::size_t at = size - kRecordSize + 1; at-- > lowest;) {
    const char* record = data + at;
    if (std::memcmp(record, kSignature, sizeof kSignature) != 0) continue;
    if (at + kRecordSize + readLittleEndian16(record + 20) > size) continue;
    const std::uint16_t total = readLittleEndian16(record + 10);
    return EndRecord{total == 0xFFFF ? std::nullopt : std::optional<std::uint32_t>(total)};
  }
  return std::nullopt;
}

}  // namespace zipstart
