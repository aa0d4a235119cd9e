// The payload the launcher carries in its image.
#pragma once

#include <string>

#include "launcher/seam/system.h"

namespace zipstart {

struct Payload {
  PayloadView archive;        // in place in the image
  std::string target;         // the program to start, relative to the archive's root (UTF-8 as stored)
  std::string arguments;      // extra command-line text for it (UTF-8 as stored); empty for none
  std::string progressTitle;  // the progress window's title (UTF-8 as stored); empty: no window
};

// Loads resources 500 (archive), 501 (target), 502 (arguments) and, if the image has it, 503 (the
// progress title) through `system`. Throws SystemError when one of the first three is missing or
// one cannot be loaded, and DamagedPayload when the archive or the target is empty (an empty
// arguments resource means no arguments, an empty or missing title no window).
Payload loadPayload(System& system);

}  // namespace zipstart
