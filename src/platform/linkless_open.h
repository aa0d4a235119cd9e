// Opening an existing file one component of its path at a time, following no link on the way.
#pragma once

#include <windows.h>

#include <boost/filesystem/path.hpp>

#include "platform/owned_handle.h"
#include "platform/relative_open.h"

namespace zipstart {

// Opens the existing file `path` (on a drive letter; relative to the current directory if not
// absolute) for `access`: its volume's root by name, then every folder on the way relative to the
// one before it, held while the next is opened, and the file itself relative to its folder, each
// without following a link or junction and without waiting on another program's opportunistic
// lock. A folder on the way that is a link, a junction or a file, and a path on a share or in no
// drive letter's form, are refused (ERROR_BAD_FILE_TYPE, ERROR_BAD_PATHNAME). Returns 0 with the
// file's handle in `opened` (which may still be a link: the caller checks what it opened), or the
// Win32 error code. `create` is the native create call or a test's stand-in.
DWORD openWithoutLinks(const boost::filesystem::path& path, ACCESS_MASK access, OwnedHandle& opened,
                       NativeCreateCall create = NtCreateFile);

}  // namespace zipstart
