// The extract mode: the payload's files in a folder an administrator names, nothing started.
#pragma once

#include <boost/filesystem/path.hpp>
#include <memory>
#include <vector>

#include "launcher/run/payload.h"
#include "launcher/run/run_log.h"
#include "launcher/seam/system.h"

namespace zipstart {

// The folder to extract into, held from the moment it is checked or created until the extraction
// ends: the deepest folder above it that was there (resolved through the links the administrator's
// path takes, once), the folders created below that, and the folder itself. None of them can be
// renamed away and replaced by a link meanwhile.
struct ExtractFolder {
  std::unique_ptr<HeldFolder> above;
  std::vector<std::unique_ptr<HeldDirectory>> created;  // topmost first; the last is the folder
  std::unique_ptr<HeldDirectory> existing;              // the folder, when it was there
  boost::filesystem::path path;                         // the folder, below above's final path

  HeldDirectory& folder() { return existing ? *existing : *created.back(); }
};

// Makes `folder` an empty folder to extract into and holds it: creates it, and every folder above
// it that is missing, each relative to its held parent, with the access an ordinary new folder
// there gets; or opens it, without following a link there, and checks that it is empty. Throws
// std::runtime_error, touching nothing, when `folder` is there but is no folder (a file, a link)
// or not empty; SystemError when a folder cannot be created or opened, after removing those it
// created.
ExtractFolder prepareEmptyFolder(System& system, const boost::filesystem::path& folder);

// Extracts `payload` into `folder` (absolute, as System::fullPath gives it) with every check a run
// makes (the archive and the target's kind before anything is written, the free space, each
// entry's data while it is written, the target in the extracted tree), and starts nothing. Each
// step goes to `log`. Throws what the run throws; on every failure it first removes what it
// created (the folders, or the files in a folder that was there) through the held folder, as a
// run removes its working directory, whatever the removal can delete.
void extractToFolder(System& system, const Payload& payload, RunLog& log, const boost::filesystem::path& folder);

}  // namespace zipstart
