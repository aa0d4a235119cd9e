#include "launcher/work_dir/sweep.h"

#include <string>
#include <vector>

#include "launcher/work_dir/tree_removal.h"

namespace zipstart {

namespace {

enum class Outcome { notClaimed, swept, outOfTime };

// The working directory a marker named `markerName` belongs to.
std::wstring workDirNameOf(const std::wstring& markerName) {
  return markerName.substr(0, markerName.size() - std::wstring(kRunMarkerSuffix).size());
}

// Sweeps the working directory `name` and its marker `markerName` if they are a dead run's
// remains.
Outcome sweepOne(System& system, const WorkDir& own, const std::wstring& markerName, Deadline deadline) {
  const std::unique_ptr<ClaimedRemains> claimed = system.claimRemains(
      *own.parent, markerName, workDirNameOf(markerName), kRunMarkerText, own.directory->protection());
  if (!claimed) return Outcome::notClaimed;
  // Only what was held at the claim: a directory that appears later under the name is not theirs.
  if (claimed->directory() && !removeContents(*claimed->directory(), deadline)) return Outcome::outOfTime;
  claimed->deleteBoth();
  return Outcome::swept;
}

}  // namespace

void sweepRemains(System& system, const WorkDir& own, const SweepBudget& budget) {
  const Deadline deadline = std::chrono::steady_clock::now() + budget.time;
  try {
    // Names no launcher draws take no place in the budget: planted by the thousand, they would
    // otherwise keep a real leftover from ever being listed.
    const NameListing listing{kRunMarkerSuffix,
                              [](const std::wstring& markerName) { return isWorkDirName(workDirNameOf(markerName)); },
                              budget.listed, deadline};
    std::size_t claims = 0;
    for (const std::wstring& markerName : system.namesEndingWith(own.parent->path(), listing)) {
      if (claims == budget.claims || std::chrono::steady_clock::now() >= deadline) return;
      try {
        // A claim refused is cheap (the marker or its directory is not what a launcher makes, or
        // the run is alive) and bounded by the deadline; only what was claimed counts, so that
        // forged markers cannot use the budget up.
        const Outcome outcome = sweepOne(system, own, markerName, deadline);
        if (outcome == Outcome::outOfTime) return;
        if (outcome == Outcome::swept) ++claims;
      } catch (...) {
        // What could not be removed stays for a later sweep; this run goes on.
        ++claims;
      }
    }
  } catch (...) {
    // Not even the list of markers could be made: nothing is swept this time.
  }
}

}  // namespace zipstart
