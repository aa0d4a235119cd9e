#include "tool/folder_archive.h"

#include <Poco/CountingStream.h>
#include <Poco/DateTime.h>
#include <Poco/DeflatingStream.h>
#include <Poco/Exception.h>
#include <Poco/FileStream.h>
#include <Poco/NullStream.h>
#include <Poco/StreamCopier.h>
#include <Poco/Timestamp.h>
#include <Poco/Zip/Compress.h>
#include <boost/filesystem/operations.hpp>
#include <cstdlib>
#include <map>
#include <memory>

#include "tool/payload_files.h"
#include "tool/tool_error.h"

namespace zipstart {

namespace fs = boost::filesystem;

namespace {

// 1980-01-01 00:00:00 UTC, the earliest time a ZIP entry can carry.
constexpr std::int64_t kEarliestZipTime = 315532800;
// The deflate stream carries a 2-byte header and a 4-byte check that a ZIP entry leaves out.
constexpr std::streamsize kZlibFraming = 6;

bool deflateShrinks(const fs::path& file, std::uint64_t size) {
  const std::unique_ptr<Poco::FileInputStream> in = openToRead(file);
  Poco::CountingOutputStream counter;
  {
    Poco::DeflatingOutputStream deflated(counter, Poco::DeflatingStreamBuf::STREAM_ZLIB, Z_DEFAULT_COMPRESSION);
    Poco::StreamCopier::copyStream(*in, deflated);
    deflated.close();
  }
  return static_cast<std::uint64_t>(counter.chars() - kZlibFraming) < size;
}

void addFile(Poco::Zip::Compress& zip, const std::string& name, const FolderEntry& entry, const Poco::DateTime& time) {
  const auto method = entry.size > 0 && deflateShrinks(entry.path, entry.size) ? Poco::Zip::ZipCommon::CM_DEFLATE
                                                                               : Poco::Zip::ZipCommon::CM_STORE;
  const std::unique_ptr<Poco::FileInputStream> in = openToRead(entry.path);
  zip.addFile(*in, time, Poco::Path(name, Poco::Path::PATH_UNIX), method, Poco::Zip::ZipCommon::CL_NORMAL);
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

Poco::DateTime entryTime(std::int64_t timestamp) {
  return Poco::DateTime(Poco::Timestamp::fromEpochTime(std::max(timestamp, kEarliestZipTime)));
}

void zipFolder(const fs::path& folder, const fs::path& archive, std::int64_t timestamp,
               const ProgressReport& progress) {
  const FolderListing listing = listFolder(folder);
  std::uint64_t total = 0;
  for (const auto& entry : listing) total += entry.second.size;

  const Poco::DateTime time = entryTime(timestamp);
  const std::unique_ptr<Poco::FileOutputStream> out = openToWrite(archive);
  Poco::Zip::Compress zip(*out, true);
  std::uint64_t done = 0;
  for (const auto& [name, entry] : listing) {
    if (entry.isDirectory) {
      zip.addDirectory(Poco::Path(name, Poco::Path::PATH_UNIX), time);
      continue;
    }
    addFile(zip, name, entry, time);
    done += entry.size;
    progress(done, total);
  }
  zip.close();
  out->close();
  if (!*out) throw ToolError("cannot write " + archive.string());
}

}  // namespace zipstart
