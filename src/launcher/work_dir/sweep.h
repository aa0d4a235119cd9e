// Removing what earlier runs left in the temporary directory when they were killed.
#pragma once

#include <chrono>
#include <cstddef>

#include "launcher/seam/system.h"
#include "launcher/work_dir/work_dir.h"

namespace zipstart {

// What one sweep may spend, so that markers planted by the thousand, or remains held by another
// program, cannot hold up or slow down the run: how many markers it lists (names a launcher does
// not draw are passed over, uncounted), how many remains it claims (a refused claim does not
// count), and for how long it lists and works before the run goes on. What it leaves is for the
// next sweep.
struct SweepBudget {
  std::size_t listed = 4096;
  std::size_t claims = 32;
  std::chrono::milliseconds time{1000};
};

// Removes the working directories in the folder of `own` (this run's) whose run marker says a
// launcher made it and whose run is over (System::claimRemains), each with its marker, within
// `budget`. A directory whose contents cannot all be deleted keeps its marker for a later sweep.
// Never throws: a failure only leaves remains behind.
void sweepRemains(System& system, const WorkDir& own, const SweepBudget& budget = SweepBudget());

}  // namespace zipstart
