// Removing what earlier runs left in the temporary directory when they were killed.
#pragma once

#include <boost/filesystem/path.hpp>

#include "launcher/seam/system.h"

namespace zipstart {

// Removes every working directory in the system's temporary directory whose run marker says a
// launcher made it and whose run is over (System::claimRemains), each with its marker. A directory
// whose contents cannot all be deleted keeps its marker for the next sweep. Never throws: a
// failure only leaves remains behind.
// `ownWorkDir` is this run's own working directory, whose protection the remains must have.
void sweepRemains(System& system, const boost::filesystem::path& ownWorkDir);

}  // namespace zipstart
