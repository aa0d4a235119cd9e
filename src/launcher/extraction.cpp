#include "extraction.h"

#include <Poco/Delegate.h>
#include <Poco/MemoryStream.h>
#include <Poco/Path.h>
#include <Poco/Zip/Decompress.h>
#include <boost/filesystem/operations.hpp>

#include <vector>

#include "end_record.h"
#include "entry_names.h"
#include "tree_check.h"

namespace zipstart {

namespace {

using Poco::Zip::ZipLocalFileHeader;

// The ZIP library's extractor, refusing before anything is written an entry whose name Windows
// would store under another name or elsewhere, an encrypted entry, or one that would land in the
// same file as an earlier entry.
class CheckedDecompress : public Poco::Zip::Decompress {
 public:
  CheckedDecompress(std::istream& in, const boost::filesystem::path& workDir)
      : Decompress(in, Poco::Path(workDir.string(), Poco::Path::PATH_WINDOWS), false, false), workDir_(workDir) {}

  bool handleZipEntry(std::istream& zipStream, const ZipLocalFileHeader& header) override {
    const std::string& name = header.getFileName();
    if (!isPortableEntryName(name)) throw DamagedPayload("entry name cannot be written on Windows: " + name);
    // The library ignores the flag and would write the stored bytes as they are.
    if (header.isEncrypted()) throw DamagedPayload("entry is encrypted: " + name);
    // The working directory starts empty, so a file already there came from an earlier entry that
    // this one would overwrite: the same name, or one the file system takes for it ("A.txt" and
    // "a.txt", "Ä" and "ä", a backslash for a slash).
    if (!header.isDirectory() && boost::filesystem::exists(workDir_ / name))
      throw DamagedPayload("two entries write the same file: " + name);
    return Decompress::handleZipEntry(zipStream, header);
  }

 private:
  boost::filesystem::path workDir_;
};

}  // namespace

struct ArchiveExtraction::Parts {
  Parts(PayloadView archive, const boost::filesystem::path& workDir)
      : archive(archive), workDir(workDir), stream(archive.data, archive.size), decompress(stream, workDir) {}

  void onEntryError(const void*, std::pair<const ZipLocalFileHeader, const std::string>& error) {
    errors.push_back(error.second);
  }

  PayloadView archive;
  boost::filesystem::path workDir;
  Poco::MemoryInputStream stream;
  CheckedDecompress decompress;
  std::vector<std::string> errors;
};

ArchiveExtraction::ArchiveExtraction(PayloadView archive, const boost::filesystem::path& workDir)
    : parts_(std::make_unique<Parts>(archive, workDir)) {
  parts_->decompress.EError += Poco::delegate(parts_.get(), &Parts::onEntryError);
}

ArchiveExtraction::~ArchiveExtraction() {
  parts_->decompress.EError -= Poco::delegate(parts_.get(), &Parts::onEntryError);
}

void ArchiveExtraction::extractAll() {
  const Poco::Zip::ZipArchive listing = parts_->decompress.decompressAllFiles();
  if (!parts_->errors.empty()) throw DamagedPayload(parts_->errors.front());
  checkExtractedTree(findEndRecord(parts_->archive.data, parts_->archive.size), listing, parts_->decompress.mapping(),
                     parts_->workDir);
}

}  // namespace zipstart
