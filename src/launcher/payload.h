// The payload the launcher carries in its image.
#pragma once

#include <string>

#include "launcher/system.h"

namespace zipstart {

struct Payload {
  PayloadView archive;    // in place in the image
  std::string target;     // the program to start, relative to the archive's root (UTF-8 as stored)
  std::string arguments;  // extra command-line text for it (UTF-8 as stored); empty for none
};

// Loads resources 500 (archive), 501 (target) and 502 (arguments) through `system`. Throws
// SystemError when one is missing or cannot be loaded, and DamagedPayload when the archive or the
// target is empty (an empty arguments resource means no arguments).
Payload loadPayload(System& system);

}  // namespace zipstart
