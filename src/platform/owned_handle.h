// A Windows handle closed on every way out.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace zipstart {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// Owns a handle that is valid or null (never INVALID_HANDLE_VALUE).
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

}  // namespace zipstart
