// The error code of the last failed call, where Windows may have set none.
#pragma once

#include <windows.h>

namespace zipstart {

// What stands in when Windows gives no reason why a window could not be made (Wine without a
// display sets no error code there).
inline constexpr DWORD kNoReasonGiven = ERROR_CAN_NOT_COMPLETE;

inline DWORD lastErrorOr(DWORD fallback) {
  const DWORD error = GetLastError();
  return error != 0 ? error : fallback;
}

}  // namespace zipstart
