#include "tool/zip_records.h"

#include <algorithm>

#include "launcher/zip/format.h"

namespace zipstart {

namespace {

constexpr std::uint16_t kVersion = 20, kZip64Version = 45;
// Made by: version 2.0 on a system with Unix attributes; the attributes are left 0.
constexpr std::uint16_t kMadeBy = 0x0314;
constexpr std::uint16_t kUtf8Names = 0x0800;
constexpr std::uint64_t kLargest32 = zip::kDeferred32 - 1;
constexpr std::uint64_t kLargestCount = zip::kDeferred16 - 1;
constexpr int kFirstDosYear = 1980;

std::string le(std::uint64_t value, int bytes) { return littleEndian(value, bytes); }
std::string block(std::uint16_t id, const std::string& data) { return extraBlock(id, data); }

std::uint16_t flagsOf(const RecordFields& fields) {
  const std::string& name = fields.name;
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return static_cast<std::uint16_t>((ascii ? 0 : kUtf8Names) | (fields.descriptor ? zip::flag::kDataDescriptor : 0));
}

std::string dosTimeAndDate(const Poco::DateTime& time) {
  const unsigned dosTime = time.hour() << 11 | time.minute() << 5 | time.second() / 2;
  const unsigned dosDate = (time.year() - kFirstDosYear) << 9 | time.month() << 5 | time.day();
  return le(dosTime, 2) + le(dosDate, 2);
}

// A 4-byte field, or the marker that defers it to the Zip64 block `zip64`, which gains its value.
std::string field32(std::uint64_t value, std::string& zip64) {
  if (value <= kLargest32) return le(value, 4);
  zip64 += le(value, 8);
  return le(zip::kDeferred32, 4);
}

}  // namespace

std::string littleEndian(std::uint64_t value, int bytes) {
  std::string text;
  for (int i = 0; i < bytes; ++i) text += static_cast<char>((value >> (8 * i)) & 0xFF);
  return text;
}

std::string extraBlock(std::uint16_t id, const std::string& data) {
  return littleEndian(id, 2) + littleEndian(data.size(), 2) + data;
}

std::string localHeader(const RecordFields& fields) {
  const bool zip64 = fields.descriptor || fields.uncompressedSize > kLargest32 || fields.compressedSize > kLargest32;
  const std::uint64_t uncompressed = fields.descriptor ? 0 : fields.uncompressedSize;
  const std::uint64_t compressed = fields.descriptor ? 0 : fields.compressedSize;
  const std::string extra = zip64 ? block(zip::kZip64ExtraId, le(uncompressed, 8) + le(compressed, 8)) : "";
  const std::string sizes =
      zip64 ? le(zip::kDeferred32, 4) + le(zip::kDeferred32, 4) : le(compressed, 4) + le(uncompressed, 4);
  return std::string(zip::kLocalSignature, 4) + le(zip64 ? kZip64Version : kVersion, 2) + le(flagsOf(fields), 2) +
         le(fields.method, 2) + dosTimeAndDate(fields.time) + le(fields.descriptor ? 0 : fields.crc, 4) + sizes +
         le(fields.name.size(), 2) + le(extra.size(), 2) + fields.name + extra;
}

std::string zipDescriptor(const RecordFields& fields) {
  return std::string(zip::kDescriptorSignature, 4) + le(fields.crc, 4) + le(fields.compressedSize, 8) +
         le(fields.uncompressedSize, 8);
}

std::string centralRecord(const RecordFields& fields) {
  std::string zip64;
  // The Zip64 block holds the deferred values in this order: uncompressed, compressed, offset.
  const std::string uncompressed = field32(fields.uncompressedSize, zip64);
  const std::string compressed = field32(fields.compressedSize, zip64);
  const std::string offset = field32(fields.localOffset, zip64);
  const std::string extra = (zip64.empty() ? "" : block(zip::kZip64ExtraId, zip64)) + fields.centralExtra;
  return std::string(zip::kCentralSignature, 4) + le(kMadeBy, 2) + le(zip64.empty() ? kVersion : kZip64Version, 2) +
         le(flagsOf(fields), 2) + le(fields.method, 2) + dosTimeAndDate(fields.time) + le(fields.crc, 4) + compressed +
         uncompressed + le(fields.name.size(), 2) + le(extra.size(), 2) + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4) +
         offset + fields.name + extra;
}

std::string endRecords(std::uint64_t entries, std::uint64_t directoryOffset, std::uint64_t directorySize) {
  const bool zip64 = entries > kLargestCount || directoryOffset > kLargest32 || directorySize > kLargest32;
  std::string records;
  if (zip64) {
    const std::uint64_t zip64End = directoryOffset + directorySize;
    records += std::string(zip::kZip64EndSignature, 4) + le(zip::zip64_end::kRecordSizeValue, 8) + le(kMadeBy, 2) +
               le(kZip64Version, 2) + le(0, 4) + le(0, 4) + le(entries, 8) + le(entries, 8) + le(directorySize, 8) +
               le(directoryOffset, 8);
    records += std::string(zip::kZip64LocatorSignature, 4) + le(0, 4) + le(zip64End, 8) + le(1, 4);
  }
  const std::uint64_t count = zip64 ? zip::kDeferred16 : entries;
  return records + std::string(zip::kEndSignature, 4) + le(0, 2) + le(0, 2) + le(count, 2) + le(count, 2) +
         le(zip64 ? zip::kDeferred32 : directorySize, 4) + le(zip64 ? zip::kDeferred32 : directoryOffset, 4) + le(0, 2);
}

}  // namespace zipstart
