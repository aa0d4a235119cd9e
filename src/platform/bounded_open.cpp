#include "platform/bounded_open.h"

#include <utility>

#include "launcher/seam/system.h"

namespace zipstart {

namespace {

// How long a cancelled open gets to return before it is abandoned.
constexpr DWORD kCancelGraceMs = 100;
// The opening thread's stack: it only makes one call.
constexpr SIZE_T kOpenStack = 64 * 1024;

// Shared by the waiting thread and the opening one; the last to let go frees it, closing a handle
// that nobody took.
struct PendingOpen {
  explicit PendingOpen(OpenCall call) : open(std::move(call)) {}

  OpenCall open;
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD error = 0;
  LONG owners = 2;
};

void letGo(PendingOpen* pending) {
  if (InterlockedDecrement(&pending->owners) != 0) return;
  if (pending->handle != INVALID_HANDLE_VALUE) CloseHandle(pending->handle);
  delete pending;
}

DWORD WINAPI runOpen(void* parameter) {
  auto* pending = static_cast<PendingOpen*>(parameter);
  pending->handle = pending->open();
  pending->error = GetLastError();
  letGo(pending);
  return 0;
}

}  // namespace

OwnedHandle openWithin(DWORD deadlineMs, OpenCall open, const char* step, const boost::filesystem::path& path) {
  auto* pending = new PendingOpen(std::move(open));
  const HANDLE started =
      CreateThread(nullptr, kOpenStack, runOpen, pending, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (started == nullptr) {
    const DWORD error = GetLastError();
    delete pending;
    throw SystemError(error, step, path);
  }
  const OwnedHandle thread(started);
  bool returned = WaitForSingleObject(thread.get(), deadlineMs) == WAIT_OBJECT_0;
  if (!returned) {
    CancelSynchronousIo(thread.get());
    returned = WaitForSingleObject(thread.get(), kCancelGraceMs) == WAIT_OBJECT_0;
  }
  if (!returned) {
    letGo(pending);
    throw SystemError(ERROR_TIMEOUT, step, path);
  }
  // The thread has ended: what it left is ours alone to read.
  OwnedHandle opened(pending->handle == INVALID_HANDLE_VALUE ? nullptr : pending->handle);
  const DWORD error = pending->error;
  pending->handle = INVALID_HANDLE_VALUE;
  letGo(pending);
  if (!opened) throw SystemError(error, step, path);
  return opened;
}

}  // namespace zipstart
