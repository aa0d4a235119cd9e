#include "launcher/zip/local_records.h"

#include <algorithm>
#include <string>

#include "launcher/zip/entry_claims.h"
#include "launcher/zip/lzma_header.h"
#include "launcher/zip/solid_format.h"
#include "launcher/zip/zip64_extra.h"

namespace zipstart {

namespace {

std::string hex(std::uint64_t value) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), digits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return "0x" + text;
}

// A header field that a data descriptor completes holds zero or already the final value.
void requireField(const ZipEntry& entry, bool deferred, std::uint64_t local, std::uint64_t listed, const char* field) {
  if (local == listed || (deferred && local == 0)) return;
  throw damagedEntry(entry.name, std::string("its local header gives ") + field + " " + hex(local) +
                                     ", the central directory " + hex(listed));
}

// The whole local header of `entry`, found where the entry says, with the fields that have no
// data descriptor to defer to compared.
ByteView localHeader(const ByteView& bytes, const ZipEntry& entry) {
  const std::string what = aboutEntry(entry.name, "its local header");
  const ByteView fixed = bytes.slice(entry.headerOffset, zip::local::kSize, what);
  if (!fixed.startsWith(zip::kLocalSignature))
    throw damagedEntry(entry.name, "no local header where the central directory says");
  const std::uint16_t nameLength = fixed.u16(zip::local::kNameLength);
  const ByteView header =
      bytes.slice(entry.headerOffset, zip::local::kSize + nameLength + fixed.u16(zip::local::kExtraLength), what);
  const std::string localName = header.slice(zip::local::kSize, nameLength, "name").text();
  if (localName != entry.name) throw damagedEntry(entry.name, "its local header names it \"" + localName + "\"");
  requireField(entry, false, fixed.u16(zip::local::kFlags), entry.flags, "flags");
  requireField(entry, false, fixed.u16(zip::local::kMethod), entry.method, "method");
  return header;
}

// Compares the CRC and sizes of `header` with `entry`; returns whether it has a Zip64 block.
bool compareSizes(const ByteView& header, const ZipEntry& entry) {
  const std::uint16_t nameLength = header.u16(zip::local::kNameLength);
  Zip64Extra zip64(header.slice(zip::local::kSize + nameLength, header.u16(zip::local::kExtraLength), "extra field"),
                   entry.name);
  const auto [uncompressedSize, compressedSize] =
      zip64.localSizes(header.u32(zip::local::kUncompressedSize), header.u32(zip::local::kCompressedSize));
  const bool deferred = (entry.flags & zip::flag::kDataDescriptor) != 0;
  requireField(entry, deferred, header.u32(zip::local::kCrc), entry.crc, "CRC");
  requireField(entry, deferred, compressedSize, entry.compressedSize, "compressed size");
  requireField(entry, deferred, uncompressedSize, entry.uncompressedSize, "uncompressed size");
  return zip64.present();
}

// Whether the descriptor fields at `at` give the central directory's CRC and sizes; 8-byte sizes
// after a local header with a Zip64 block, 4-byte ones otherwise.
bool descriptorAgrees(const ByteView& bytes, const ZipEntry& entry, std::uint64_t at, bool zip64) {
  const std::size_t size = zip64 ? zip::descriptor::kZip64FieldsSize : zip::descriptor::kFieldsSize;
  if (!bytes.holds(at, size)) return false;
  const ByteView fields = bytes.slice(at, size, "data descriptor");
  const std::size_t width = zip64 ? 8 : 4;
  const auto sizeAt = [&](std::size_t field) { return zip64 ? fields.u64(field) : fields.u32(field); };
  return fields.u32(zip::descriptor::kCrc) == entry.crc &&
         sizeAt(zip::descriptor::kCompressedSize) == entry.compressedSize &&
         sizeAt(zip::descriptor::kCompressedSize + width) == entry.uncompressedSize;
}

// Checks the data descriptor at `at`; returns its size. Its signature is optional (Go's and some
// Java writers leave it out), so the form is told as sound readers tell it: the signature followed
// by fields that agree with the central directory, else fields right at `at` that agree. A CRC
// that happens to equal the signature cannot mislead that, and whatever follows must still be the
// next record.
std::uint64_t checkDescriptor(const ByteView& bytes, const ZipEntry& entry, std::uint64_t at, bool zip64) {
  const std::uint64_t fieldsSize = zip64 ? zip::descriptor::kZip64FieldsSize : zip::descriptor::kFieldsSize;
  constexpr std::uint64_t kSignatureSize = sizeof zip::kDescriptorSignature;
  const bool signedForm = bytes.holds(at, kSignatureSize) &&
                          bytes.slice(at, kSignatureSize, "data descriptor").startsWith(zip::kDescriptorSignature);
  if (signedForm && descriptorAgrees(bytes, entry, at + kSignatureSize, zip64)) return kSignatureSize + fieldsSize;
  if (descriptorAgrees(bytes, entry, at, zip64)) return fieldsSize;
  bytes.slice(at, (signedForm ? kSignatureSize : 0) + fieldsSize, aboutEntry(entry.name, "its data descriptor"));
  throw damagedEntry(entry.name, "its data descriptor disagrees with the central directory");
}

// Checks the local header, data and descriptor of `entry`, sets its dataOffset and returns the
// offset past its records.
std::uint64_t checkLocalRecord(const ByteView& bytes, ZipEntry& entry) {
  const ByteView header = localHeader(bytes, entry);
  const bool zip64 = compareSizes(header, entry);
  entry.dataOffset = entry.headerOffset + header.size();
  const ByteView data = bytes.slice(entry.dataOffset, entry.compressedSize, aboutEntry(entry.name, "its data"));
  if (entry.method == zip::method::kLzma) readLzmaHeader(data, entry);
  const std::uint64_t dataEnd = entry.dataOffset + entry.compressedSize;
  if ((entry.flags & zip::flag::kDataDescriptor) == 0) return dataEnd;
  return dataEnd + checkDescriptor(bytes, entry, dataEnd, zip64);
}

// The entries with local records of their own (a solid member has none), by their offset.
std::vector<ZipEntry*> byHeaderOffset(std::vector<ZipEntry>& entries) {
  std::vector<ZipEntry*> sorted;
  sorted.reserve(entries.size());
  for (ZipEntry& entry : entries)
    if (!zip::solid::isMemberMethod(entry.method)) sorted.push_back(&entry);
  std::sort(sorted.begin(), sorted.end(),
            [](const ZipEntry* a, const ZipEntry* b) { return a->headerOffset < b->headerOffset; });
  return sorted;
}

}  // namespace

std::uint64_t checkLocalRecords(const ByteView& bytes, const DirectoryLocation& directory,
                                std::vector<ZipEntry>& entries) {
  const std::vector<ZipEntry*> sorted = byHeaderOffset(entries);
  const std::uint64_t begin = sorted.empty() ? directory.offset : sorted.front()->headerOffset;
  std::uint64_t expected = begin;
  const ZipEntry* previous = nullptr;
  for (ZipEntry* entry : sorted) {
    if (entry->headerOffset < expected)
      throw damagedEntry(entry->name, "its local header lies inside entry \"" + previous->name + "\"");
    if (entry->headerOffset > expected)
      throw damagedEntry(entry->name, "bytes between it and entry \"" + previous->name + "\" belong to no entry");
    expected = checkLocalRecord(bytes, *entry);
    previous = entry;
  }
  if (expected > directory.offset)
    throw damagedEntry(previous->name, "its local records run into the central directory");
  if (expected < directory.offset)
    throw DamagedPayload("bytes between the last entry and the central directory belong to no entry");
  return begin;
}

}  // namespace zipstart
