// The one place that knows every kind of failure a run can end with.
#pragma once

#include <string>

#include "launcher/seam/system.h"

namespace zipstart {

// Why the exception being handled ended the run, in UTF-8 words for an administrator: what was
// being done, the entry or path concerned, and, where the failure carries one, the system's error
// code with the system's own message for it (asked of `system`; an error of the C library gives
// its words only, since its numbers are not the system's): `creating the working directory
// "C:\Temp\3f9a-0b2c-77de-a410" (error 5: Access is denied.)`. Call only from a catch block.
// Never throws: a reason that cannot be put into words gives a fixed text.
std::string reasonForCurrentException(System& system) noexcept;

}  // namespace zipstart
