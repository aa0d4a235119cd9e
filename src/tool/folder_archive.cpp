#include "tool/folder_archive.h"

#include <Poco/Exception.h>
#include <Poco/FileStream.h>
#include <zlib.h>

#include <algorithm>
#include <boost/filesystem/operations.hpp>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "launcher/zip/format.h"
#include "tool/entry_encoder.h"
#include "tool/ordered_work.h"
#include "tool/payload_files.h"
#include "tool/solid_archive.h"
#include "tool/tool_error.h"
#include "tool/zip_writer.h"

namespace zipstart {

namespace fs = boost::filesystem;

namespace {

// Files are read, and handed to the compressors, in pieces of this size: the compressed output
// depends on where pieces end, so it is the same on every machine.
constexpr std::size_t kReadPiece = 1024 * 1024;
// How many bytes of files may be compressed, or being compressed, before the archive has taken
// them: their compressed data waits in memory, which a 32-bit tool has little of. Enough to keep
// every thread busy behind a large file.
constexpr std::uint64_t kBytesAhead = std::uint64_t{256} << 20;

// A file's data as it goes into the archive: compressed, or stored when compression does not make
// it smaller, in which case the data is read from the file again as it is written.
struct PackedFile {
  std::uint16_t method = zip::method::kStored;
  std::uint32_t crc = 0;
  std::vector<char> compressed;
};

PackedFile compressFile(const std::string& name, const FolderEntry& entry, EntryEncoder& encoder,
                        std::vector<char>& piece) {
  PackedFile packed;
  uLong crc = crc32(0, nullptr, 0);
  if (entry.size > 0) {
    encoder.begin(entry.size);
    readPieces(name, entry, piece, [&](const char* data, std::size_t count, bool last) {
      crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(count));
      encoder.add(data, count, last, packed.compressed);
    });
  }
  packed.crc = static_cast<std::uint32_t>(crc);
  if (packed.compressed.size() < entry.size)
    packed.method = encoder.method();
  else
    std::vector<char>().swap(packed.compressed);
  return packed;
}

// Copies a stored file into the archive, and makes sure it is the file that was compressed.
void copyStored(std::ostream& out, const std::string& name, const FolderEntry& entry, std::uint32_t crc) {
  std::vector<char> piece(kReadPiece);
  uLong copied = crc32(0, nullptr, 0);
  readPieces(name, entry, piece, [&](const char* data, std::size_t count, bool) {
    copied = crc32(copied, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(count));
    out.write(data, static_cast<std::streamsize>(count));
  });
  if (copied != crc) throw changedWhilePacked(name);
}

}  // namespace

std::int64_t packTimestamp() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch == nullptr || *epoch == '\0') return kEarliestZipTime;
  char* end = nullptr;
  const long long seconds = std::strtoll(epoch, &end, 10);
  if (*end != '\0') throw ToolError("SOURCE_DATE_EPOCH is not a number of seconds: " + std::string(epoch));
  return seconds;
}

void zipFolder(const fs::path& folder, const fs::path& archive, std::int64_t timestamp,
               const CompressionChoice& compression, const ProgressReport& progress) {
  const FolderListing listing = listFolder(folder);
  if (compression.method->kind == Compression::kSolid)
    return writeSolidArchive(listing, archive, timestamp, compression.level, progress);
  const std::vector<std::pair<std::string, FolderEntry>> entries(listing.begin(), listing.end());
  std::uint64_t total = 0;
  for (const auto& entry : entries) total += entry.second.size;

  const std::unique_ptr<Poco::FileOutputStream> out = openToWrite(archive);
  ZipWriter zip(*out, timestamp);
  std::vector<PackedFile> packed(entries.size());
  const auto newCompressor = [&]() -> OrderedProducer {
    auto encoder = std::shared_ptr<EntryEncoder>(makeEntryEncoder(compression));
    auto piece = std::make_shared<std::vector<char>>(kReadPiece);
    return [&, encoder, piece](std::size_t index) {
      const auto& [name, entry] = entries[index];
      if (!entry.isDirectory) packed[index] = compressFile(name, entry, *encoder, *piece);
    };
  };
  std::uint64_t done = 0;
  const auto write = [&](std::size_t index) {
    // Named, not bound: the lambda below captures them.
    const std::string& name = entries[index].first;
    const auto& entry = entries[index].second;
    PackedFile file = std::move(packed[index]);
    const bool stored = file.method == zip::method::kStored;
    zip.add({name, file.method, file.crc, stored ? entry.size : file.compressed.size(), entry.size},
            [&](std::ostream& stream) {
              if (entry.isDirectory) return;
              if (stored)
                copyStored(stream, name, entry, file.crc);
              else
                stream.write(file.compressed.data(), static_cast<std::streamsize>(file.compressed.size()));
            });
    done += entry.size;
    if (!entry.isDirectory) progress(done, total);
  };
  runInOrder(
      entries.size(), packThreads(), kBytesAhead, [&](std::size_t index) { return entries[index].second.size; },
      newCompressor, write);
  zip.finish();
  out->close();
  if (!*out) throw ToolError("cannot write " + archive.string());
}

}  // namespace zipstart
