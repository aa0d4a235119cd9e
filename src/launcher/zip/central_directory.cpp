#include "launcher/zip/central_directory.h"

#include <string>

#include "launcher/zip/entry_claims.h"
#include "launcher/zip/extra_field.h"
#include "launcher/zip/zip64_extra.h"

namespace zipstart {

namespace {

// The whole record at `at` inside `records`, which must hold it.
ByteView recordAt(const ByteView& records, std::uint64_t at, std::uint64_t index) {
  // Counted from one; messages use the position because the entry's name has not been read yet.
  const std::string what = "central directory entry " + std::to_string(index + 1);
  const ByteView fixed = records.slice(at, zip::central::kSize, what);
  if (!fixed.startsWith(zip::kCentralSignature))
    throw DamagedPayload(what + ": no central directory record where the directory says");
  // The fixed part had to be sliced first, because these lengths are read from it; the second
  // slice then proves that the name, extra field and comment lie inside the directory too.
  const std::uint64_t length = zip::central::kSize + fixed.u16(zip::central::kNameLength) +
                               fixed.u16(zip::central::kExtraLength) + fixed.u16(zip::central::kCommentLength);
  return records.slice(at, length, what);
}

ByteView extraField(const ByteView& record) {
  return record.slice(zip::central::kSize + record.u16(zip::central::kNameLength),
                      record.u16(zip::central::kExtraLength), "extra field");
}

// A block of another version, or too short to hold a name, is one this reader does not know:
// ignored, as other readers ignore it.
std::optional<UnicodePath> unicodePathOf(const ByteView& extra, const std::string& entry) {
  const std::optional<ByteView> block = extraBlock(extra, zip::unicode_path::kId, entry, "Unicode path");
  // The size is tested before the version byte is read, because u8 does no bounds check of its
  // own.
  if (!block || block->size() < zip::unicode_path::kName ||
      block->u8(zip::unicode_path::kVersionAt) != zip::unicode_path::kVersion)
    return std::nullopt;
  return UnicodePath{block->u32(zip::unicode_path::kNameCrc),
                     block->slice(zip::unicode_path::kName, block->size() - zip::unicode_path::kName, "name").text()};
}

// Sets the sizes and the local header's offset of `entry`, resolving the Zip64 block.
void resolveLocation(const ByteView& record, const ByteView& bytes, const DirectoryLocation& directory,
                     ZipEntry& entry) {
  // A Zip64 block holds only the values whose record fields are all ones, in the order sizes,
  // offset, disk, so the order of these resolve calls matters. The second argument is the value's
  // width in bytes there.
  Zip64Extra zip64(extraField(record), entry.name);
  entry.uncompressedSize = zip64.resolve(record.u32(zip::central::kUncompressedSize), 8);
  entry.compressedSize = zip64.resolve(record.u32(zip::central::kCompressedSize), 8);
  const std::uint64_t localOffset = zip64.resolve(record.u32(zip::central::kLocalOffset), 8);
  const std::uint64_t disk = zip64.resolve(record.u16(zip::central::kDiskStart), 4);
  if (disk != 0) throw damagedEntry(entry.name, "it lies on another disk");
  // Stored offsets count from directory.base. Comparing with the room left avoids a sum that could
  // wrap: with 1000 bytes and a base of 200, an offset of 801 is refused.
  if (localOffset > bytes.size() - directory.base)
    throw damagedEntry(entry.name, "its local header offset lies outside the archive");
  entry.headerOffset = directory.base + localOffset;
}

ZipEntry entryOf(const ByteView& record, const ByteView& bytes, const DirectoryLocation& directory) {
  ZipEntry entry;
  entry.name = record.slice(zip::central::kSize, record.u16(zip::central::kNameLength), "name").text();
  entry.method = record.u16(zip::central::kMethod);
  entry.flags = record.u16(zip::central::kFlags);
  entry.crc = record.u32(zip::central::kCrc);
  entry.isDirectory = !entry.name.empty() && entry.name.back() == zip::kFolderMarker;
  entry.unicodePath = unicodePathOf(extraField(record), entry.name);
  resolveLocation(record, bytes, directory, entry);
  checkEntryClaims(entry);
  return entry;
}

}  // namespace

std::vector<ZipEntry> readCentralDirectory(const ByteView& bytes, const DirectoryLocation& directory) {
  const ByteView records = bytes.slice(directory.offset, directory.size, "central directory");
  std::vector<ZipEntry> entries;
  // locateCentralDirectory has capped the count, both by a fixed limit and by how many fixed parts
  // fit in the directory, which bounds this reservation.
  entries.reserve(static_cast<std::size_t>(directory.entries));
  std::uint64_t at = 0;
  for (std::uint64_t index = 0; index < directory.entries; ++index) {
    const ByteView record = recordAt(records, at, index);
    entries.push_back(entryOf(record, bytes, directory));
    at += record.size();
  }
  // A directory too short already fails in recordAt; this catches the opposite, bytes left over
  // after the last counted record.
  if (at != records.size())
    throw DamagedPayload("central directory: it holds more bytes than the entries the end record counts");
  return entries;
}

}  // namespace zipstart
