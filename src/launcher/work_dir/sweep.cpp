#include "launcher/work_dir/sweep.h"

#include <string>
#include <vector>

#include "launcher/work_dir/tree_removal.h"

namespace zipstart {

namespace {

// Sweeps the working directory `name` and its marker `markerName` if they are a dead run's
// remains; false when the deadline passed first.
bool sweepOne(System& system, const WorkDir& own, const std::wstring& markerName, const std::wstring& name,
              Deadline deadline) {
  const std::unique_ptr<ClaimedRemains> claimed =
      system.claimRemains(*own.parent, markerName, name, kRunMarkerText, own.directory->protection());
  if (!claimed) return true;
  // Only what was held at the claim: a directory that appears later under the name is not theirs.
  if (claimed->directory() && !removeContents(*claimed->directory(), deadline)) return false;
  claimed->deleteBoth();
  return true;
}

}  // namespace

void sweepRemains(System& system, const WorkDir& own, const SweepBudget& budget) {
  const Deadline deadline = std::chrono::steady_clock::now() + budget.time;
  try {
    const std::vector<std::wstring> markers =
        system.namesEndingWith(own.parent->path(), kRunMarkerSuffix, budget.listed);
    std::size_t claims = 0;
    const std::size_t suffixLength = std::wstring(kRunMarkerSuffix).size();
    for (const std::wstring& markerName : markers) {
      const std::wstring name = markerName.substr(0, markerName.size() - suffixLength);
      if (!isWorkDirName(name)) continue;
      if (claims++ == budget.claims || std::chrono::steady_clock::now() >= deadline) return;
      try {
        if (!sweepOne(system, own, markerName, name, deadline)) return;
      } catch (...) {
        // What could not be removed stays for a later sweep; this run goes on.
      }
    }
  } catch (...) {
    // Not even the list of markers could be made: nothing is swept this time.
  }
}

}  // namespace zipstart
