// The one place that knows every kind of failure a run can end with.
#pragma once

#include <string>

#include "launcher/system.h"

namespace zipstart {

// Why the exception being handled ended the run, in UTF-8 words for an administrator: what was
// being done, the entry or path concerned, and, where the failure carries one, the system's error
// code with the system's own message for it (asked of `system`): `creating the working directory
// "C:\Temp\3f9a-0b2c-77de-a410" (error 5: Access is denied.)`. Call only from a catch block.
// Never throws: a reason that cannot be put into words gives a fixed text.
std::string reasonForCurrentException(System& system) noexcept;

// "(error <code>: <message>)", or "(error <code>)" when the system has no message for it.
std::string errorCodeText(System& system, std::uint32_t code);

// `path` as UTF-8, in quotes; ill-formed UTF-16 is skipped rather than refused, so that describing
// a failure cannot fail.
std::string quotedPath(const boost::filesystem::path& path);

}  // namespace zipstart
