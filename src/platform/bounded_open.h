// Opening a file without waiting on another program for long.
#pragma once

#include <windows.h>

#include <boost/filesystem/path.hpp>
#include <functional>

#include "platform/owned_handle.h"

namespace zipstart {

// A call that opens something: a handle, or INVALID_HANDLE_VALUE with the error as the calling
// thread's last error, as CreateFileW gives them.
using OpenCall = std::function<HANDLE()>;

// Runs `open` on a thread of its own and waits for it at most `deadlineMs` milliseconds. An open
// can wait on another program without limit: CreateFileW waits for the holder of an opportunistic
// lock on the file to let go of it. At the deadline the open is cancelled (CancelSynchronousIo)
// and, if it still does not return, abandoned: its thread closes whatever it opens late. Returns
// the handle; throws SystemError for `step` and `path` with the open's error, or ERROR_TIMEOUT
// when it was given up.
OwnedHandle openWithin(DWORD deadlineMs, OpenCall open, const char* step, const boost::filesystem::path& path);

}  // namespace zipstart
