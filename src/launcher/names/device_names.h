// The file names that Windows opens as devices instead of files.
#pragma once

#include <string>

namespace zipstart {

// True when Windows would take the path component `component` (UTF-8) for a device: CON, PRN,
// AUX, NUL, CONIN$, CONOUT$, or COM and LPT followed by a digit 0-9 or a superscript one, two or
// three (which Windows counts as digits), in any case of the ASCII letters, and also with an
// extension ("NUL.txt") and with spaces before the dot or the end ("CON .txt"), which Windows
// strips before it compares.
bool isReservedDeviceName(const std::string& component);

}  // namespace zipstart
