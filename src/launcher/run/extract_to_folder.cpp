#include "launcher/run/extract_to_folder.h"

#include <boost/filesystem/operations.hpp>
#include <stdexcept>
#include <vector>

#include "launcher/names/report_text.h"
#include "launcher/run/payload_steps.h"
#include "launcher/run/run_steps.h"

namespace zipstart {

namespace fs = boost::filesystem;

namespace {

// The folder is the administrator's own, not the run's private one, and is never held: what a
// failed extraction wrote there goes by path (links and junctions removed as links, never
// followed), the folders it created with it.
void removeWritten(const fs::path& folder, const fs::path& created) {
  if (!created.empty()) {
    fs::remove_all(created);
    return;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

}  // namespace

fs::path prepareEmptyFolder(System& system, const fs::path& folder) {
  const fs::file_status status = fs::status(folder);
  if (fs::exists(status)) {
    if (!fs::is_directory(status)) throw std::runtime_error(quotedPath(folder) + " is there and is not a folder");
    if (!fs::is_empty(folder)) throw std::runtime_error("the folder " + quotedPath(folder) + " is not empty");
    return {};
  }
  std::vector<fs::path> missing;  // the folder first, then those above it
  for (fs::path above = folder; !above.empty() && !fs::exists(above); above = above.parent_path())
    missing.push_back(above);
  fs::path topmost;
  try {
    for (auto each = missing.rbegin(); each != missing.rend(); ++each) {
      system.createDirectory(*each);
      if (topmost.empty()) topmost = *each;
    }
  } catch (...) {
    if (!topmost.empty()) fs::remove_all(topmost);
    throw;
  }
  return topmost;
}

void extractToFolder(System& system, const Payload& payload, RunLog& log, const fs::path& folder) {
  log.beginStep(run_step::kCheckingArchive);
  const CheckedPayload checked = checkBeforeWriting(payload);
  log.beginStep(run_step::kCreatingFolder);
  const fs::path created = prepareEmptyFolder(system, folder);
  try {
    extractIntoFolder(system, log, payload, checked, folder);
  } catch (...) {
    try {
      log.removal(run_step::kRemovingExtracted, [&folder, &created] { removeWritten(folder, created); });
    } catch (...) {
      // What cannot be removed stays on disk, named in the log; the failure that ended the run stands.
    }
    throw;
  }
}

}  // namespace zipstart
