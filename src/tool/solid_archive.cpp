#include "tool/solid_archive.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "launcher/zip/format.h"
#include "launcher/zip/solid_format.h"
#include "tool/solid_compressor.h"
#include "tool/solid_order.h"
#include "tool/tool_error.h"
#include "tool/zip_records.h"

namespace zipstart {

namespace fs = boost::filesystem;

namespace {

namespace solid = zip::solid;

constexpr std::size_t kReadSize = 1 << 20;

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

// Compresses `file` into `compressor`; returns its CRC-32.
std::uint32_t compressFile(SolidCompressor& compressor, const Named& file, std::vector<char>& buffer) {
  const std::unique_ptr<Poco::FileInputStream> in = openToRead(file.second.path);
  uLong crc = crc32(0, nullptr, 0);
  std::uint64_t read = 0;
  while (*in) {
    in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto count = static_cast<std::size_t>(in->gcount());
    if (count == 0) break;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(count));
    compressor.add(buffer.data(), count);
    read += count;
  }
  if (in->bad() || read != file.second.size)
    throw ToolError("the file " + file.second.path.string() + " changed while it was packed");
  return static_cast<std::uint32_t>(crc);
}

std::string memberBlock(std::uint64_t offset) {
  return extraBlock(solid::kMemberExtraId, littleEndian(offset, solid::kMemberExtraSize));
}

class SolidWriter {
 public:
  SolidWriter(const fs::path& archive, const Poco::DateTime& time) : out_(openToWrite(archive)), time_(time) {}

  // The stream's entry first, its frame, and a record for each member.
  void writeStream(const std::vector<const Named*>& members, const SolidSettings& settings,
                   const ProgressReport& progress, std::uint64_t total) {
    RecordFields stream = fields(solid::kStreamName, solid::kStreamMethod);
    stream.descriptor = true;
    for (const Named* member : members) stream.uncompressedSize += member->second.size;
    write(localHeader(stream));
    SolidCompressor compressor(*out_, stream.uncompressedSize, settings.level, settings.workers);
    std::vector<char> buffer(kReadSize);
    std::uint64_t done = 0;
    for (const Named* member : members) {
      RecordFields record = fields(member->first, solid::kMemberMethod);
      record.uncompressedSize = member->second.size;
      record.centralExtra = memberBlock(done);
      record.crc = compressFile(compressor, *member, buffer);
      records_.push_back(record);
      done += member->second.size;
      progress(done, total);
    }
    stream.compressedSize = compressor.finish();
    offset_ += stream.compressedSize;
    write(zipDescriptor(stream));
    records_.push_back(stream);
  }

  // Folders and empty files, stored.
  void addEmpty(const std::string& name) { records_.push_back(fields(name, zip::method::kStored)); }

  // Every local header but the stream's, then the central directory and the end records.
  void finish(const fs::path& archive) {
    for (RecordFields& record : records_) {
      if (record.method == solid::kStreamMethod) continue;
      record.localOffset = offset_;
      write(localHeader(record));
    }
    const std::uint64_t directory = offset_;
    for (const RecordFields& record : records_) write(centralRecord(record));
    write(endRecords(records_.size(), directory, offset_ - directory));
    out_->close();
    if (!*out_) throw ToolError("cannot write " + archive.string());
  }

 private:
  RecordFields fields(const std::string& name, std::uint16_t method) const {
    RecordFields record;
    record.name = name;
    record.method = method;
    record.time = time_;
    return record;
  }

  void write(const std::string& bytes) {
    out_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    offset_ += bytes.size();
  }

  std::unique_ptr<Poco::FileOutputStream> out_;
  Poco::DateTime time_;
  std::vector<RecordFields> records_;
  std::uint64_t offset_ = 0;
};

}  // namespace

unsigned packWorkers() {
  constexpr unsigned kMostIn32Bits = 2;
  const char* asked = std::getenv("ZIPSTART_PACK_THREADS");
  const unsigned cores = asked != nullptr && std::atoi(asked) > 0 ? static_cast<unsigned>(std::atoi(asked))
                                                                  : std::max(1u, std::thread::hardware_concurrency());
  return sizeof(void*) == 4 ? std::min(cores, kMostIn32Bits) : cores;
}

void writeSolidArchive(const FolderListing& listing, const fs::path& archive, const Poco::DateTime& time,
                       const SolidSettings& settings, const ProgressReport& progress) {
  const std::vector<const Named*> members = membersOf(listing);
  std::uint64_t total = 0;
  for (const Named* member : members) total += member->second.size;
  SolidWriter writer(archive, time);
  if (!members.empty()) writer.writeStream(members, settings, progress, total);
  for (const Named& named : listing)
    if (named.second.isDirectory || named.second.size == 0) writer.addEmpty(named.first);
  writer.finish(archive);
}

}  // namespace zipstart
