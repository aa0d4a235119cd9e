/*
 * Assembles ZIP archives as plain strings so that the position of each record is known while it is
 * appended. Building runs in two passes over the entries: the first appends local headers and data
 * and remembers stored bytes, CRC and offset per entry, the second writes the central directory
 * from those remembered values, and the end records follow once its size is known. The stated
 * offsets may count from a different origin than the recorded positions. Standalone helpers
 * compress, checksum, frame and patch bytes.
 */
#include "zip_builder.h"

#include <Poco/Checksum.h>
#include <Poco/DeflatingStream.h>
#include <zstd.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace zip_builder {

namespace {

constexpr std::uint32_t kDeferred = 0xFFFFFFFF;
constexpr std::uint16_t kDeferredCount = 0xFFFF;
constexpr std::uint16_t kVersion = 20, kZip64Version = 45;
constexpr std::uint16_t kDate1980 = 0x21;  // 1 January 1980, the format's first day
constexpr std::uint16_t kDescriptorFlag = 8, kLzmaEndMarkerFlag = 2, kLzmaMethod = 14;
// What Python's zipfile writes before the properties: the LZMA SDK's version 9.4, 5 bytes of them.
const std::string kLzmaVersionAndSize("\x09\x04\x05\x00", 4);

// Lowest byte first, keeping just the low `bytes` bytes: le(0x031E, 2) gives 1E 03. At most 8
// bytes, since a shift by 64 or more is undefined.
std::string le(std::uint64_t value, int bytes) {
  std::string text;
  for (int i = 0; i < bytes; ++i) text += static_cast<char>((value >> (8 * i)) & 0xFF);
  return text;
}

std::string block(std::uint16_t id, const std::string& data) { return le(id, 2) + le(data.size(), 2) + data; }

// Kept per entry from the first pass, so that both headers and the descriptor describe the same
// stored bytes.
struct Written {
  std::string data;
  std::uint32_t crc;
  std::uint64_t offset;  // of the local header, as the archive states it
};

std::uint16_t flagsOf(const Entry& entry) { return entry.flags | (entry.descriptor ? kDescriptorFlag : 0); }

// With a descriptor the CRC and sizes are zero here. If the entry also has Zip64 fields, the
// 32-bit sizes still hold kDeferred and the zeros go into the extra block. That block puts the
// uncompressed size first, while the fixed fields put the compressed size first.
std::string localHeader(const Entry& entry, const Written& written) {
  const bool deferred = entry.descriptor;
  const std::uint64_t size = deferred ? 0 : entry.content.size(), compressed = deferred ? 0 : written.data.size();
  const std::string zip64 = entry.zip64Fields ? block(1, le(size, 8) + le(compressed, 8)) : "";
  const std::string extra = zip64 + entry.extra;
  return "PK\x03\x04" + le(entry.zip64Fields ? kZip64Version : kVersion, 2) + le(flagsOf(entry), 2) +
         le(entry.method, 2) + le(0, 2) + le(kDate1980, 2) + le(deferred ? 0 : written.crc, 4) +
         le(entry.zip64Fields ? kDeferred : compressed, 4) + le(entry.zip64Fields ? kDeferred : size, 4) +
         le(entry.name.size(), 2) + le(extra.size(), 2) + entry.name + extra;
}

std::string descriptor(const Entry& entry, const Written& written) {
  const int width = entry.zip64Fields ? 8 : 4;
  return (entry.descriptorSignature ? "PK\x07\x08" : "") + le(written.crc, 4) + le(written.data.size(), width) +
         le(entry.content.size(), width);
}

// Unlike the local header, this states the real CRC and sizes even for an entry with a descriptor.
// Its Zip64 block also carries the offset, so it holds 24 bytes of data against 16 in the local
// one.
std::string centralRecord(const Entry& entry, const Written& written) {
  const std::string zip64 =
      entry.zip64Fields ? block(1, le(entry.content.size(), 8) + le(written.data.size(), 8) + le(written.offset, 8))
                        : "";
  const std::string extra = zip64 + entry.extra;
  return "PK\x01\x02" + le(0x031E, 2) + le(entry.zip64Fields ? kZip64Version : kVersion, 2) + le(flagsOf(entry), 2) +
         le(entry.method, 2) + le(0, 2) + le(kDate1980, 2) + le(written.crc, 4) +
         le(entry.zip64Fields ? kDeferred : written.data.size(), 4) +
         le(entry.zip64Fields ? kDeferred : entry.content.size(), 4) + le(entry.name.size(), 2) + le(extra.size(), 2) +
         le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4) + le(entry.zip64Fields ? kDeferred : written.offset, 4) +
         entry.name + extra;
}

// Expects the central directory to be already appended and `bytes` to be unchanged until the
// result is: the positions it records are the current size plus what it has built so far.
std::string endRecords(Archive& archive, std::size_t entries, std::uint64_t directorySize,
                       std::uint64_t directoryOffset, std::uint64_t base, const Options& options) {
  std::string records;
  if (options.zip64End) {
    archive.zip64End = archive.bytes.size();
    // 44 counts the bytes after the size field itself: 2 + 2 + 4 + 4 + 4 * 8.
    records += "PK\x06\x06" + le(44, 8) + le(0x031E, 2) + le(kZip64Version, 2) + le(0, 4) + le(0, 4) + le(entries, 8) +
               le(entries, 8) + le(directorySize, 8) + le(directoryOffset, 8);
    archive.locator = archive.zip64End + records.size();
    records += "PK\x06\x07" + le(0, 4) + le(archive.zip64End - base, 8) + le(1, 4);
  }
  archive.end = archive.bytes.size() + records.size();
  const std::uint16_t count = options.zip64End ? kDeferredCount : static_cast<std::uint16_t>(entries);
  return records + "PK\x05\x06" + le(0, 2) + le(0, 2) + le(count, 2) + le(count, 2) +
         le(options.zip64End ? kDeferred : directorySize, 4) + le(options.zip64End ? kDeferred : directoryOffset, 4) +
         le(options.comment.size(), 2) + options.comment;
}

}  // namespace

// With a 10-byte prefix, the first entry's `local` is 10 either way, but its stated offset is 0,
// or 10 when offsetsCountPrefix is set.
Archive build(const std::vector<Entry>& entries, const Options& options) {
  Archive archive;
  archive.bytes = options.prefix;
  // Where the archive's own offset 0 lies.
  const std::uint64_t base = options.offsetsCountPrefix ? 0 : options.prefix.size();
  std::vector<Written> written;
  for (const Entry& entry : entries) {
    // Explicit data wins over the method. A method other than 8 or 93 without explicit data stores
    // the content unchanged.
    const std::string data = entry.data           ? *entry.data
                             : entry.method == 8  ? deflate(entry.content)
                             : entry.method == 93 ? zstd(entry.content)
                                                  : entry.content;
    const std::uint32_t crc = entry.crc ? *entry.crc : crc32(entry.content);
    // Nothing is appended to the archive here, not even gapAfter; the data counts only for the
    // compressed size in the central record. Both vectors still get an element, because the second
    // pass pairs them with the entries by index. An index that is not an earlier entry's makes
    // at() throw.
    if (entry.sharedHeader) {
      written.push_back({data, crc, written.at(*entry.sharedHeader).offset});
      archive.local.push_back(archive.local.at(*entry.sharedHeader));
      continue;
    }
    written.push_back({data, crc, archive.bytes.size() - base});
    archive.local.push_back(archive.bytes.size());
    archive.bytes += localHeader(entry, written.back()) + data;
    if (entry.descriptor) archive.bytes += descriptor(entry, written.back());
    archive.bytes += entry.gapAfter;
  }
  archive.directory = archive.bytes.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    archive.central.push_back(archive.bytes.size());
    archive.bytes += centralRecord(entries[i], written[i]);
  }
  // Measured before the end records are appended, which would otherwise count as part of the
  // directory.
  const std::uint64_t directorySize = archive.bytes.size() - archive.directory;
  archive.bytes += endRecords(archive, entries.size(), directorySize, archive.directory - base, base, options);
  archive.bytes += options.padding;
  return archive;
}

Entry Entry::lzma(std::string stream, bool endMarker, std::uint8_t properties, std::uint32_t dictionary) const {
  return with([&](Entry& e) {
    e.method = kLzmaMethod;
    e.flags |= endMarker ? kLzmaEndMarkerFlag : 0;
    // Nine bytes precede the stream: four of version and size, one of properties, four of
    // dictionary size.
    e.data = kLzmaVersionAndSize + static_cast<char>(properties) + le(dictionary, 4) + stream;
  });
}

std::string deflate(const std::string& content) {
  // For no input the library's deflater writes nothing at all, not even the final block.
  if (content.empty()) return std::string("\x03\x00", 2);
  // Negative window bits make zlib write raw deflate, without its own header and trailer, which a
  // ZIP entry must not contain.
  constexpr int kRawDeflate = -15, kBestCompression = 9;
  std::ostringstream out;
  Poco::DeflatingOutputStream deflating(out, kRawDeflate, kBestCompression);
  deflating << content;
  // Writes the final block; reading `out` before this would give a truncated stream.
  deflating.close();
  return out.str();
}

std::string zstd(const std::string& content) {
  std::string frame(ZSTD_compressBound(content.size()), '\0');
  const std::size_t size = ZSTD_compress(frame.data(), frame.size(), content.data(), content.size(), 3);
  if (ZSTD_isError(size)) throw std::runtime_error(ZSTD_getErrorName(size));
  frame.resize(size);
  return frame;
}

std::uint32_t crc32(const std::string& content) {
  Poco::Checksum crc(Poco::Checksum::TYPE_CRC32);
  crc.update(content);
  return crc.checksum();
}

// A given contentSize goes into the header as it is, even if the blocks hold a different amount.
std::string zstdFrame(const std::string& content, const FrameHeader& header) {
  constexpr std::size_t kMaxBlock = 128 * 1024;
  constexpr std::uint8_t kEightByteContentSize = 3 << 6, kOneByteDictionaryId = 1;
  std::uint8_t descriptor = header.leaveOutContentSize ? 0 : kEightByteContentSize;
  if (header.dictionaryId != 0) descriptor |= kOneByteDictionaryId;
  std::string frame = le(0xFD2FB528, 4) + static_cast<char>(descriptor) + static_cast<char>(header.windowDescriptor);
  if (header.dictionaryId != 0) frame += static_cast<char>(header.dictionaryId);
  if (!header.leaveOutContentSize) frame += le(header.contentSize.value_or(content.size()), 8);
  std::size_t at = 0;
  // The body runs at least once, so empty content still gets one empty block marked last. 200000
  // bytes become blocks of 131072 and 68928, the second one last.
  do {
    const std::size_t size = std::min(kMaxBlock, content.size() - at);
    const bool last = at + size == content.size();
    frame += le((size << 3) | (last ? 1 : 0), 3) + content.substr(at, size);  // block type 0: raw
    at += size;
  } while (at < content.size());
  return frame;
}

std::uint32_t get32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Starts at the highest byte, so 50 4B 03 04 reads as 0x04034B50. The cast keeps bytes from 0x80
  // up from being sign-extended. The caller ensures that four bytes exist at `at`.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Replaces as many bytes as it writes when the field lies within `bytes`, so the positions in
// Archive stay valid after an edit.
void put16(std::string& bytes, std::size_t at, std::uint16_t value) { bytes.replace(at, 2, le(value, 2)); }
void put32(std::string& bytes, std::size_t at, std::uint32_t value) { bytes.replace(at, 4, le(value, 4)); }
void put64(std::string& bytes, std::size_t at, std::uint64_t value) { bytes.replace(at, 8, le(value, 8)); }

}  // namespace zip_builder
