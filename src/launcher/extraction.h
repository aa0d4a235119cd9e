// Extraction of the checked payload archive into the working directory.
#pragma once

#include <boost/filesystem/path.hpp>
#include <memory>

#include "launcher/system.h"
#include "launcher/zip/damaged_payload.h"
#include "launcher/zip/listing.h"

namespace zipstart {

// Reads the archive in place from the image (no copy) and writes it below `workDir`, keeping its
// folder structure. `structure` is what checkZipStructure (and checkEntryNames) found in
// `archive`; both must outlive this object. The stream and the extractor live as long as it.
class ArchiveExtraction {
 public:
  // Throws Poco::Exception when the stream is unusable or `workDir` is not a directory.
  ArchiveExtraction(PayloadView archive, const ZipStructure& structure, const boost::filesystem::path& workDir);
  ~ArchiveExtraction();
  ArchiveExtraction(const ArchiveExtraction&) = delete;
  ArchiveExtraction& operator=(const ArchiveExtraction&) = delete;

  // Extracts every entry from exactly the bytes the check saw. Throws DamagedPayload when an
  // entry's data does not inflate to its listed size and CRC, when a file is there already (an
  // earlier entry that Windows took for the same file), or when the tree on disk then differs
  // from the listing; the file system's or the ZIP library's exception when writing fails. What
  // was written so far stays below `workDir` for the caller's clean-up.
  void extractAll();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace zipstart
