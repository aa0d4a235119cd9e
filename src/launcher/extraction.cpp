#include "launcher/extraction.h"

#include <Poco/MemoryStream.h>
#include <Poco/Path.h>
#include <Poco/Zip/Decompress.h>
#include <boost/filesystem/operations.hpp>

#include <map>

#include "launcher/entry_path.h"
#include "launcher/entry_writer.h"
#include "launcher/tree_check.h"

namespace zipstart {

namespace {

using Poco::Zip::ZipLocalFileHeader;

// The ZIP library's extractor walks the local headers one after another; this one writes each
// entry itself, from the bytes and with the sizes the structural check established, so that
// nothing the library would read differently (a deflate stream that ends early, a data
// descriptor's signature inside stored data) changes what is written or where the walk goes on.
class CheckedDecompress : public Poco::Zip::Decompress {
 public:
  CheckedDecompress(std::istream& in, PayloadView archive, const ZipStructure& structure,
                    const boost::filesystem::path& workDir)
      : Decompress(in, Poco::Path(workDir.string(), Poco::Path::PATH_WINDOWS), false, false),
        archive_(archive.data),
        begin_(structure.begin),
        workDir_(workDir) {
    for (const ZipEntry& entry : structure.entries) byStreamOffset_.emplace(entry.headerOffset - begin_, &entry);
  }

  bool handleZipEntry(std::istream& zipStream, const ZipLocalFileHeader& header) override {
    const ZipEntry& entry = checkedEntryAt(header);
    const boost::filesystem::path path = workDir_ / entryPath(entry.name);
    if (entry.isDirectory)
      boost::filesystem::create_directories(path);
    else
      writeFile(entry, path);
    // The walk goes on from the end of the data (at the data descriptor or the next header).
    zipStream.seekg(static_cast<std::streamoff>(entry.dataOffset + entry.compressedSize - begin_), std::ios::beg);
    ++entriesHandled_;
    return true;
  }

  std::size_t entriesHandled() const { return entriesHandled_; }

 private:
  const ZipEntry& checkedEntryAt(const ZipLocalFileHeader& header) const {
    const auto found = byStreamOffset_.find(static_cast<std::uint64_t>(header.getStartPos()));
    if (found == byStreamOffset_.end() || found->second->name != header.getFileName())
      throw DamagedPayload("the extractor met a local header the check did not: " + header.getFileName());
    return *found->second;
  }

  void writeFile(const ZipEntry& entry, const boost::filesystem::path& path) {
    // The working directory starts empty, so a file already there came from an earlier entry
    // that Windows takes for the same file by a rule the name check does not know (a short
    // 8.3 name, the case of a letter outside the scripts it folds).
    if (boost::filesystem::exists(path)) throw damagedEntry(entry.name, "an earlier entry wrote the same file");
    boost::filesystem::create_directories(path.parent_path());
    writer_.write(archive_ + entry.dataOffset, entry, path);
  }

  const char* archive_;
  EntryWriter writer_;
  std::uint64_t begin_;
  boost::filesystem::path workDir_;
  std::map<std::uint64_t, const ZipEntry*> byStreamOffset_;
  std::size_t entriesHandled_ = 0;
};

}  // namespace

struct ArchiveExtraction::Parts {
  Parts(PayloadView archive, const ZipStructure& structure, const boost::filesystem::path& workDir)
      : structure(structure),
        workDir(workDir),
        // Only the checked records: no prefix before them, no padding after.
        stream(archive.data + structure.begin, static_cast<std::streamsize>(structure.end - structure.begin)),
        decompress(stream, archive, structure, workDir) {}

  const ZipStructure& structure;
  boost::filesystem::path workDir;
  Poco::MemoryInputStream stream;
  CheckedDecompress decompress;
};

ArchiveExtraction::ArchiveExtraction(PayloadView archive, const ZipStructure& structure,
                                     const boost::filesystem::path& workDir)
    : parts_(std::make_unique<Parts>(archive, structure, workDir)) {}

ArchiveExtraction::~ArchiveExtraction() = default;

void ArchiveExtraction::extractAll() {
  parts_->decompress.decompressAllFiles();
  if (parts_->decompress.entriesHandled() != parts_->structure.entries.size())
    throw DamagedPayload("the extractor stopped before the last entry");
  checkExtractedTree(parts_->structure, parts_->workDir);
}

}  // namespace zipstart
