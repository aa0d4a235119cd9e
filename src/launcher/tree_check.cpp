#include "tree_check.h"

#include <boost/filesystem/operations.hpp>
#include <iterator>

#include "extraction.h"

namespace zipstart {

namespace fs = boost::filesystem;

namespace {

void require(bool condition, const std::string& what, const std::string& name = {}) {
  if (!condition) throw DamagedPayload(name.empty() ? what : what + ": " + name);
}

void checkListedEntry(const Poco::Zip::ZipFileInfo& info, const Poco::Zip::ZipArchive& archive,
                      const std::map<std::string, Poco::Path>& written, const fs::path& workDir) {
  const std::string& name = info.getFileName();
  require(archive.findHeader(name) != archive.headerEnd(), "listed entry has no data", name);
  if (info.isDirectory()) {
    require(fs::is_directory(workDir / name), "listed directory was not created", name);
    return;
  }
  require(written.count(name) == 1, "listed file was not written", name);
  require(fs::file_size(workDir / name) == info.getUncompressedSize(), "size differs from the listing", name);
}

}  // namespace

void checkExtractedTree(const std::optional<EndRecord>& endRecord, const Poco::Zip::ZipArchive& archive,
                        const std::map<std::string, Poco::Path>& written, const fs::path& workDir) {
  require(endRecord.has_value(), "the archive has no end record");
  const auto listed = static_cast<std::size_t>(std::distance(archive.fileInfoBegin(), archive.fileInfoEnd()));
  require(!endRecord->entryCount || *endRecord->entryCount == listed, "central directory is incomplete");
  for (auto info = archive.fileInfoBegin(); info != archive.fileInfoEnd(); ++info)
    checkListedEntry(info->second, archive, written, workDir);
  // Every listed name has a local header, so equal counts leave no unlisted header.
  const auto headers = static_cast<std::size_t>(std::distance(archive.headerBegin(), archive.headerEnd()));
  require(headers == listed, "archive holds entries that are not listed");
}

}  // namespace zipstart
