// Whether the user who approved an elevation could have done a write themselves.
#pragma once

#include <windows.h>

namespace zipstart {

// True when the unelevated token linked to the launcher's own (the consent prompt's twin of it)
// is granted FILE_APPEND_DATA by the access list of `file`, which must be open with READ_CONTROL.
// False when there is no linked token, or the check cannot be made: the stricter answer.
bool linkedUserMayAppend(HANDLE file);

}  // namespace zipstart
