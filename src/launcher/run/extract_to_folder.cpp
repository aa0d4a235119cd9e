#include "launcher/run/extract_to_folder.h"

#include <boost/filesystem/operations.hpp>
#include <stdexcept>

#include "launcher/names/report_text.h"
#include "launcher/run/payload_steps.h"
#include "launcher/run/run_steps.h"
#include "launcher/work_dir/tree_removal.h"

namespace zipstart {

namespace fs = boost::filesystem;

namespace {

// Deletes the folders it created, deepest first, each of which must be empty by now.
void removeCreated(ExtractFolder& held) {
  while (!held.created.empty()) {
    held.created.back()->remove();
    held.created.pop_back();
  }
}

void holdExisting(System& system, const fs::path& folder, ExtractFolder& held) {
  if (!fs::is_directory(folder)) throw std::runtime_error(quotedPath(folder) + " is there and is not a folder");
  if (folder.parent_path().empty() || folder == folder.root_path())
    throw std::runtime_error(quotedPath(folder) + " is the root of a drive, not a folder of its own");
  held.above = system.holdFolder(folder.parent_path());
  held.existing = system.holdDirectory(*held.above, folder.filename().wstring(), false);
  if (!held.existing) throw std::runtime_error(quotedPath(folder) + " is a link or junction, not a folder");
  held.path = held.above->path() / folder.filename();
  // By its path below the held folders, which leads to the held folder itself: a listing through
  // the held handle would be the one its removal reads, and Wine keeps a handle's first listing.
  if (!fs::is_empty(held.path)) throw std::runtime_error("the folder " + quotedPath(folder) + " is not empty");
}

void createMissing(System& system, const fs::path& folder, ExtractFolder& held) {
  std::vector<fs::path> missing;  // the folder first, then those above it
  fs::path above = folder;
  for (; !above.empty() && !fs::exists(above); above = above.parent_path()) missing.push_back(above.filename());
  if (missing.empty()) throw std::runtime_error("the folder " + quotedPath(folder) + " appeared while it was created");
  held.above = system.holdFolder(above);
  held.path = held.above->path();
  try {
    for (auto name = missing.rbegin(); name != missing.rend(); ++name) {
      held.created.push_back(held.created.empty() ? system.holdDirectory(*held.above, name->wstring(), true)
                                                  : held.created.back()->createDirectory(name->wstring()));
      held.path /= *name;
    }
  } catch (...) {
    try {
      removeCreated(held);
    } catch (...) {
      // An empty folder that cannot be deleted stays; the failure to create the rest stands.
    }
    throw;
  }
}

}  // namespace

ExtractFolder prepareEmptyFolder(System& system, const fs::path& folder) {
  ExtractFolder held;
  if (fs::exists(fs::symlink_status(folder)))
    holdExisting(system, folder, held);
  else
    createMissing(system, folder, held);
  return held;
}

void extractToFolder(System& system, const Payload& payload, RunLog& log, const fs::path& folder) {
  log.beginStep(run_step::kCheckingArchive);
  const CheckedPayload checked = checkBeforeWriting(payload);
  log.beginStep(run_step::kCreatingFolder);
  ExtractFolder held = prepareEmptyFolder(system, folder);
  try {
    extractIntoFolder(system, log, payload, checked, held.folder(), held.path);
  } catch (...) {
    try {
      log.removal(run_step::kRemovingExtracted, [&held] {
        removeContents(held.folder());
        removeCreated(held);
      });
    } catch (...) {
      // What cannot be removed stays on disk, named in the log; the failure that ended the run stands.
    }
    throw;
  }
}

}  // namespace zipstart
