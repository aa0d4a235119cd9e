#include "launcher/zip/solid_layout.h"

#include <algorithm>

#include "launcher/zip/damaged_payload.h"
#include "launcher/zip/format.h"
#include "launcher/zip/solid_format.h"
#include "launcher/zip/zstd_frame_header.h"

namespace zipstart {

namespace {

namespace solid = zip::solid;

bool isStream(const ZipEntry& entry) { return entry.method == solid::kStreamMethod; }
bool isMember(const ZipEntry& entry) { return solid::isMemberMethod(entry.method); }

std::string mebibytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// Removes the stream's entry from `entries` and returns it.
std::optional<ZipEntry> takeStreamEntry(std::vector<ZipEntry>& entries) {
  const auto first = std::find_if(entries.begin(), entries.end(), isStream);
  if (first == entries.end()) return std::nullopt;
  const auto second = std::find_if(first + 1, entries.end(), isStream);
  if (second != entries.end()) throw damagedEntry(second->name, "a second solid stream");
  ZipEntry stream = *first;
  entries.erase(first);
  if (stream.name != solid::kStreamName)
    throw damagedEntry(stream.name, std::string("a solid stream must be named \"") + solid::kStreamName + "\"");
  if (stream.crc != 0) throw damagedEntry(stream.name, "a solid stream's CRC field must hold 0");
  return stream;
}

// The members in listing order, each slice starting where the one before it ended.
std::vector<std::size_t> coverStream(const std::vector<ZipEntry>& entries, const ZipEntry& stream) {
  std::vector<std::size_t> members;
  std::uint64_t covered = 0;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const ZipEntry& entry = entries[index];
    if (!isMember(entry)) continue;
    if (entry.headerOffset != stream.headerOffset)
      throw damagedEntry(entry.name, "a slice of the solid stream must point at the stream's local header");
    if (entry.uncompressedSize > stream.uncompressedSize - covered)
      throw damagedEntry(entry.name, "its slice runs past the end of the solid stream");
    covered += entry.uncompressedSize;
    members.push_back(index);
  }
  if (members.empty()) throw damagedEntry(stream.name, "a solid stream that holds no entry's data");
  if (covered != stream.uncompressedSize)
    throw damagedEntry(stream.name, "the solid stream decodes to " + std::to_string(stream.uncompressedSize) +
                                        " bytes, more than the " + std::to_string(covered) + " its entries list");
  return members;
}

void checkFrameHeader(const ZstdFrameHeader& header, const ZipEntry& stream) {
  if (!header.contentSize) throw damagedEntry(stream.name, "its zstd frame does not state its decoded size");
  if (*header.contentSize != stream.uncompressedSize)
    throw damagedEntry(stream.name, "its zstd frame decodes to " + std::to_string(*header.contentSize) +
                                        " bytes, not the listed " + std::to_string(stream.uncompressedSize));
  if (header.needsDictionary) throw damagedEntry(stream.name, "its zstd frame needs a dictionary");
  if (header.windowSize > solid::kMaxWindowSize)
    throw damagedEntry(stream.name, "its zstd frame needs a window of " + mebibytes(header.windowSize) +
                                        ", more than the " + mebibytes(solid::kMaxWindowSize) +
                                        " the launcher decodes");
}

}  // namespace

void checkMemberClaims(const ZipEntry& entry) {
  if (entry.isDirectory) throw damagedEntry(entry.name, "a folder entry that is a slice of the solid stream");
  if (entry.compressedSize != 0) throw damagedEntry(entry.name, "a slice of the solid stream with data of its own");
  if (entry.method == solid::kX86MemberMethod && entry.uncompressedSize > solid::kMaxX86MemberSize)
    throw damagedEntry(entry.name, "a slice filtered as x86 code above " + mebibytes(solid::kMaxX86MemberSize));
}

std::optional<SolidStream> takeSolidStream(const ByteView& bytes, std::vector<ZipEntry>& entries) {
  const std::optional<ZipEntry> stream = takeStreamEntry(entries);
  if (!stream) {
    const auto member = std::find_if(entries.begin(), entries.end(), isMember);
    if (member != entries.end()) throw damagedEntry(member->name, "a slice of a solid stream the archive lacks");
    return std::nullopt;
  }
  SolidStream described;
  described.dataOffset = stream->dataOffset;
  described.compressedSize = stream->compressedSize;
  described.decodedSize = stream->uncompressedSize;
  described.members = coverStream(entries, *stream);
  const ZstdFrameHeader header = readZstdFrameHeader(
      bytes.slice(stream->dataOffset, stream->compressedSize, "solid stream"), aboutEntry(stream->name, "its data"));
  checkFrameHeader(header, *stream);
  described.windowSize = header.windowSize;
  return described;
}

}  // namespace zipstart
