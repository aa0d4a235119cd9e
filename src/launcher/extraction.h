// Extraction of the payload archive into the working directory.
#pragma once

#include <boost/filesystem/path.hpp>
#include <memory>
#include <stdexcept>
#include <string>

#include "launcher/system.h"

namespace zipstart {

// Thrown when the archive could not be extracted exactly as its central directory lists it.
class DamagedPayload : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the archive in place from the image (no copy) and writes it below `workDir`, keeping its
// folder structure. The stream and the extractor live as long as this object.
class ArchiveExtraction {
 public:
  // Throws Poco::Exception when the stream is unusable or `workDir` is not a directory.
  ArchiveExtraction(PayloadView archive, const boost::filesystem::path& workDir);
  ~ArchiveExtraction();
  ArchiveExtraction(const ArchiveExtraction&) = delete;
  ArchiveExtraction& operator=(const ArchiveExtraction&) = delete;

  // Extracts every entry. Throws DamagedPayload (or the ZIP library's exception) when any entry
  // failed, was refused, or the tree on disk differs from the listing; what was written so far
  // stays below `workDir` for the caller's clean-up.
  void extractAll();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace zipstart
