// Opening a file or directory by its name in a directory held open, with the native call: the only
// way to go from a handle to an entry without a path that could be made to lead elsewhere.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <string>

#include "platform/owned_handle.h"

namespace zipstart {

// What to open below `parent`, and how. The entry itself is opened, never what a link or junction
// there points to (unless `followLinks`), synchronously, and without waiting for another program
// to give up an opportunistic lock on it.
struct RelativeOpen {
  HANDLE parent;                       // null for `name` to be a whole path in the system's native form
  const std::wstring& name;            // one name, no separator
  ACCESS_MASK access;                  // SYNCHRONIZE is added
  ULONG share;                         // FILE_SHARE_*
  ULONG disposition;                   // FILE_OPEN or FILE_CREATE
  ULONG options;                       // FILE_DIRECTORY_FILE, FILE_NON_DIRECTORY_FILE or 0
  void* securityDescriptor = nullptr;  // for FILE_CREATE
  bool followLinks = false;
};

// The native create call, or a test's stand-in that records what reaches it.
using NativeCreateCall = decltype(&NtCreateFile);

// Opens (or creates) what `what` names. Returns 0 with the handle in `opened`, or the Win32 error
// code: ERROR_SHARING_VIOLATION, with nothing open, when another program holds an opportunistic
// lock on it.
DWORD openRelative(const RelativeOpen& what, OwnedHandle& opened, NativeCreateCall create = NtCreateFile);

// True when the error says that there is no entry of that name (or no directory on the way).
bool isGone(DWORD error);

}  // namespace zipstart
