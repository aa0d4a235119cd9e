// Writes a ZIP archive entry after entry: each entry's local header and data in turn, then the
// central directory and its end records. The headers are those docs/pack.md lists: UTF-8 names,
// one time stamp, no extra fields, no data descriptors; a Zip64 end record only for more than
// 65,535 entries.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace zipstart {

// 1980-01-01 00:00:00 UTC, the earliest time a ZIP entry can carry.
inline constexpr std::int64_t kEarliestZipTime = 315532800;

struct ZipRecord {
  std::string name;  // UTF-8, '/'-separated; a folder's ends in '/'
  std::uint16_t method;
  std::uint32_t crc;
  std::uint64_t compressedSize;
  std::uint64_t uncompressedSize;
};

class ZipWriter {
 public:
  // Writes to `out`, from its current position, with every entry dated `timestamp` (seconds since
  // 1970, UTC; clamped to what a ZIP header can carry, 1980 to 2107).
  ZipWriter(std::ostream& out, std::int64_t timestamp);

  // Writes `record`'s local header, then lets `writeData` write its compressedSize bytes of data.
  // Throws ToolError when a size or an offset does not fit the headers' 32 bits (the launcher
  // carries far less).
  void add(const ZipRecord& record, const std::function<void(std::ostream&)>& writeData);

  // Lists `record` in the central directory only, without a local record of its own: its local
  // header offset is that of the entry added `sharing`-th (counting from 0), which must exist.
  void listSharing(const ZipRecord& record, std::size_t sharing);

  // Writes the central directory and the end records.
  void finish();

 private:
  class Fields;
  void putShared(Fields& fields, const ZipRecord& record) const;

  struct Placed {
    ZipRecord record;
    std::uint32_t offset;
  };

  std::ostream& out_;
  std::uint16_t time_;
  std::uint16_t date_;
  std::uint64_t position_ = 0;
  std::vector<Placed> entries_;
};

}  // namespace zipstart
