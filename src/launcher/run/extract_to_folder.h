// The extract mode: the payload's files in a folder an administrator names, nothing started.
#pragma once

#include <boost/filesystem/path.hpp>

#include "launcher/run/payload.h"
#include "launcher/run/run_log.h"
#include "launcher/seam/system.h"

namespace zipstart {

// Makes `folder` an empty folder to extract into: creates it, and every folder above it that is
// missing, with the access an ordinary new folder there gets. Returns the topmost folder it
// created; an empty path when `folder` was there already, as an empty folder. Throws
// std::runtime_error, touching nothing, when `folder` is there but is no folder or not empty;
// SystemError when a folder cannot be created, after removing those it created.
boost::filesystem::path prepareEmptyFolder(System& system, const boost::filesystem::path& folder);

// Extracts `payload` into `folder` (absolute, as System::fullPath gives it) with every check a run
// makes (the archive and the target's kind before anything is written, the free space, each
// entry's data while it is written, the target in the extracted tree), and starts nothing. Each
// step goes to `log`. Throws what the run throws; on every failure it first removes what it
// created (the folders, or the files in a folder that was there), whatever the removal can delete.
void extractToFolder(System& system, const Payload& payload, RunLog& log, const boost::filesystem::path& folder);

}  // namespace zipstart
