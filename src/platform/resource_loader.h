// Reading a resource of the launcher's own image in place.
#pragma once

#include <windows.h>

namespace zipstart {

// Finds, sizes, loads and locks resource `name` of type `type` in `module`. Returns 0 on success,
// otherwise GetLastError() at the failing step. `size` and `data` are stored as soon as they are
// known, before they are tested; the caller resets them first. An empty resource stops at the
// size step and returns 0 with `data` left null.
DWORD loadBinaryResource(HMODULE module, LPCSTR name, LPCSTR type, const void** data, DWORD* size);

}  // namespace zipstart
