#include "launcher/zip/end_record.h"

#include <algorithm>

#include "launcher/zip/limits.h"

namespace zipstart {

namespace {

EndRecord readEndRecord(const ByteView& bytes, std::uint64_t offset) {
  const ByteView record = bytes.slice(offset, zip::end::kSize, "end record");
  EndRecord fields;
  fields.offset = offset;
  fields.end = offset + zip::end::kSize + record.u16(zip::end::kCommentLength);
  fields.disk = record.u16(zip::end::kDisk);
  fields.directoryDisk = record.u16(zip::end::kDirectoryDisk);
  fields.diskEntries = record.u16(zip::end::kDiskEntries);
  fields.entries = record.u16(zip::end::kEntries);
  fields.directorySize = record.u32(zip::end::kDirectorySize);
  fields.directoryOffset = record.u32(zip::end::kDirectoryOffset);
  return fields;
}

}  // namespace

std::optional<EndRecord> findEndRecord(const ByteView& bytes) {
  const std::uint64_t size = bytes.size();
  if (size < zip::end::kSize) return std::nullopt;
  const std::uint64_t last = size - zip::end::kSize;
  const std::uint64_t lowest =
      last - std::min<std::uint64_t>(last, zip::end::kMaxCommentSize + limits::kMaxTrailingBytes);
  std::optional<EndRecord> padded;
  for (std::uint64_t at = last + 1; at-- > lowest;) {
    if (!bytes.slice(at, zip::end::kSize, "end record").startsWith(zip::kEndSignature)) continue;
    const EndRecord record = readEndRecord(bytes, at);
    if (record.end == size) return record;
    if (!padded && record.end < size && size - record.end <= limits::kMaxTrailingBytes) padded = record;
  }
  return padded;
}

}  // namespace zipstart
