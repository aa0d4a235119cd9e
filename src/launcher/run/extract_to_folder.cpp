#include "launcher/run/extract_to_folder.h"

#include <boost/filesystem/operations.hpp>
#include <stdexcept>
#include <vector>

#include "launcher/names/report_text.h"
#include "launcher/run/payload_steps.h"
#include "launcher/run/run_steps.h"
#include "launcher/work_dir/work_dir.h"

namespace zipstart {

namespace fs = boost::filesystem;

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
    if (!topmost.empty()) removeWorkDir(topmost);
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
      log.removal(run_step::kRemovingExtracted, [&folder, &created] {
        if (created.empty())
          removeContents(folder);
        else
          removeWorkDir(created);
      });
    } catch (...) {
      // What cannot be removed stays on disk, named in the log; the failure that ended the run stands.
    }
    throw;
  }
}

}  // namespace zipstart
