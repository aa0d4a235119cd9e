#include "launcher/work_dir/sweep.h"

#include <boost/filesystem/operations.hpp>
#include <string>

#include "launcher/work_dir/work_dir.h"

namespace zipstart {

namespace fs = boost::filesystem;

namespace {

void sweepOne(System& system, const fs::path& ownWorkDir, const std::wstring& markerName) {
  const std::wstring suffix = kRunMarkerSuffix;
  const std::wstring name = markerName.substr(0, markerName.size() - suffix.size());
  if (!isWorkDirName(name)) return;
  const fs::path workDir = ownWorkDir.parent_path() / name;
  const std::unique_ptr<ClaimedRemains> claimed =
      system.claimRemains(runMarkerOf(workDir), workDir, kRunMarkerText, ownWorkDir);
  if (!claimed) return;
  // Once only: the sweep must not delay the run, and what stays is for the next one.
  if (fs::symlink_status(workDir).type() == fs::directory_file) removeContents(workDir);
  claimed->deleteBoth();
}

}  // namespace

void sweepRemains(System& system, const fs::path& ownWorkDir) {
  try {
    for (const std::wstring& markerName : system.namesEndingWith(ownWorkDir.parent_path(), kRunMarkerSuffix)) {
      try {
        sweepOne(system, ownWorkDir, markerName);
      } catch (...) {
        // What could not be removed stays for a later sweep; this run goes on.
      }
    }
  } catch (...) {
    // Not even the list of markers could be made: nothing is swept this time.
  }
}

}  // namespace zipstart
