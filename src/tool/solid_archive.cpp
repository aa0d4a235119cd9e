#include "tool/solid_archive.h"

#include <zlib.h>

#include <algorithm>
#include <boost/filesystem/operations.hpp>
#include <optional>
#include <vector>

#include "launcher/extraction/x86_call_filter.h"
#include "launcher/run/cleanup_guard.h"
#include "launcher/zip/format.h"
#include "launcher/zip/solid_format.h"
#include "tool/ordered_work.h"
#include "tool/solid_compressor.h"
#include "tool/solid_order.h"
#include "tool/tool_error.h"
#include "tool/x86_code.h"
#include "tool/zip_writer.h"

namespace zipstart {

namespace fs = boost::filesystem;

namespace {

namespace solid = zip::solid;

constexpr std::size_t kReadPiece = 1024 * 1024;
constexpr std::size_t kStreamEntry = 0;  // the archive's first, so that members can point at it
// A 32-bit packer's address space holds only a few of zstd's long windows and their tables.
constexpr unsigned kMostWorkersIn32Bits = 2;

using Named = FolderListing::value_type;

// The files with data, in the stream's order.
std::vector<const Named*> membersOf(const FolderListing& listing) {
  std::vector<const Named*> members;
  for (const Named& named : listing)
    if (!named.second.isDirectory && named.second.size > 0) members.push_back(&named);
  std::stable_sort(members.begin(), members.end(),
                   [](const Named* a, const Named* b) { return solidOrderBefore(a->first, b->first); });
  return members;
}

unsigned solidWorkers() {
  const unsigned threads = packThreads();
  return sizeof(void*) == 4 ? std::min(threads, kMostWorkersIn32Bits) : threads;
}

// Hands one member's bytes to `compressor`, machine code through the x86 call filter (judged by
// the first piece, so by the same bytes on every host); returns its record.
ZipRecord compressMember(const Named& member, SolidCompressor& compressor, std::vector<char>& piece) {
  // Not a structured binding: C++17 lambdas cannot capture those.
  const std::string& name = member.first;
  const FolderEntry& entry = member.second;
  uLong crc = crc32(0, nullptr, 0);
  std::optional<X86CallFilter> filter;
  std::vector<char> filtered;
  bool first = true;
  readPieces(name, entry, piece, [&](const char* data, std::size_t count, bool last) {
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(count));
    if (first && entry.size <= solid::kMaxX86MemberSize && isX86Code(data, count))
      filter.emplace(X86CallFilter::Direction::kEncode, entry.size);
    first = false;
    if (!filter) return compressor.add(data, count);
    filtered.assign(data, data + count);
    filter->convert(filtered);
    compressor.add(filtered.data(), filtered.size());
    if (!last) return;
    const std::vector<char> rest = filter->rest();
    compressor.add(rest.data(), rest.size());
  });
  const std::uint16_t method = filter ? solid::kX86MemberMethod : solid::kMemberMethod;
  return {name, method, static_cast<std::uint32_t>(crc), 0, entry.size};
}

// Compresses the members into `frame`; returns their records, in stream order.
std::vector<ZipRecord> compressMembers(const std::vector<const Named*>& members, const fs::path& frame, int level,
                                       const ProgressReport& progress, std::uint64_t total) {
  const std::unique_ptr<Poco::FileOutputStream> out = openToWrite(frame);
  SolidCompressor compressor(*out, total, level, solidWorkers());
  std::vector<char> piece(kReadPiece);
  std::vector<ZipRecord> records;
  std::uint64_t done = 0;
  for (const Named* member : members) {
    records.push_back(compressMember(*member, compressor, piece));
    done += member->second.size;
    progress(done, total);
  }
  compressor.finish();
  out->close();
  if (!*out) throw ToolError("cannot write " + frame.string());
  return records;
}

void copyFile(const fs::path& file, std::ostream& out) {
  const std::unique_ptr<Poco::FileInputStream> in = openToRead(file);
  out << in->rdbuf();
}

}  // namespace

void writeSolidArchive(const FolderListing& listing, const fs::path& archive, std::int64_t timestamp, int level,
                       const ProgressReport& progress) {
  const std::vector<const Named*> members = membersOf(listing);
  std::uint64_t total = 0;
  for (const Named* member : members) total += member->second.size;
  const fs::path frame = archive.parent_path() / (archive.filename().string() + ".frame");
  const CleanupGuard removeFrame([&] {
    boost::system::error_code ignored;
    fs::remove(frame, ignored);
  });
  const std::vector<ZipRecord> records =
      members.empty() ? std::vector<ZipRecord>{} : compressMembers(members, frame, level, progress, total);

  const std::unique_ptr<Poco::FileOutputStream> out = openToWrite(archive);
  ZipWriter zip(*out, timestamp);
  if (!members.empty())
    zip.add({solid::kStreamName, solid::kStreamMethod, 0, fs::file_size(frame), total},
            [&](std::ostream& stream) { copyFile(frame, stream); });
  for (const ZipRecord& record : records) zip.listSharing(record, kStreamEntry);
  for (const Named& named : listing)
    if (named.second.isDirectory || named.second.size == 0)
      zip.add({named.first, zip::method::kStored, 0, 0, 0}, [](std::ostream&) {});
  zip.finish();
  out->close();
  if (!*out) throw ToolError("cannot write " + archive.string());
}

}  // namespace zipstart
