// Removing what earlier runs left in the temporary directory when they were killed.
#pragma once

#include "launcher/system.h"

namespace zipstart {

// Removes every working directory in the system's temporary directory whose run marker says a
// launcher made it and whose run is over (System::claimRemains), each with its marker. A directory
// whose contents cannot all be deleted keeps its marker for the next sweep. Never throws: a
// failure only leaves remains behind.
void sweepRemains(System& system);

}  // namespace zipstart
