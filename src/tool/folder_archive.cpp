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

#include "tool/tool_error.h"

namespace zipstart {

namespace fs = boost::filesystem;

namespace {

// 1980-01-01 00:00:00 UTC, the earliest time a ZIP entry can carry.
constexpr std::int64_t kEarliestZipTime = 315532800;
// The deflate stream carries a 2-byte header and a 4-byte check that a ZIP entry leaves out.
constexpr std::streamsize kZlibFraming = 6;

struct FolderEntry {
  fs::path path;
  bool isDirectory;
  std::uint64_t size;
};

// Entry name (UTF-8, '/'-separated, directories ending in '/') to what it is, in byte order.
using FolderListing = std::map<std::string, FolderEntry>;

FolderListing listFolder(const fs::path& folder) {
  if (!fs::is_directory(folder)) throw ToolError("payload folder not found: " + folder.string());
  FolderListing listing;
  for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
    const fs::path& path = it->path();
    const std::string name = path.lexically_relative(folder).generic_string();
    if (fs::is_regular_file(path)) {
      listing[name] = {path, false, fs::file_size(path)};
    } else if (fs::is_directory(path)) {
      if (it->symlink_status().type() == fs::symlink_file)
        throw ToolError("the payload holds a link to a folder, which cannot be packed: " + name);
      if (fs::is_empty(path)) listing[name + "/"] = {path, true, 0};
    } else {
      throw ToolError("the payload holds something that is neither a file nor a folder: " + name);
    }
  }
  return listing;
}

// Poco's file streams take UTF-8 names on every platform; the standard library's narrow names
// would go through Windows' ANSI code page, which cannot name every file.
std::unique_ptr<Poco::FileInputStream> openToRead(const fs::path& file) {
  try {
    return std::make_unique<Poco::FileInputStream>(file.string(), std::ios::in | std::ios::binary);
  } catch (const Poco::Exception& error) {
    throw ToolError("cannot read " + file.string() + ": " + error.displayText());
  }
}

std::unique_ptr<Poco::FileOutputStream> openToWrite(const fs::path& file) {
  try {
    return std::make_unique<Poco::FileOutputStream>(file.string(), std::ios::out | std::ios::binary | std::ios::trunc);
  } catch (const Poco::Exception& error) {
    throw ToolError("cannot write " + file.string() + ": " + error.displayText());
  }
}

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

void zipFolder(const fs::path& folder, const fs::path& archive, std::int64_t timestamp,
               const ProgressReport& progress) {
  const FolderListing listing = listFolder(folder);
  std::uint64_t total = 0;
  for (const auto& entry : listing) total += entry.second.size;

  const Poco::DateTime time(Poco::Timestamp::fromEpochTime(std::max(timestamp, kEarliestZipTime)));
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
