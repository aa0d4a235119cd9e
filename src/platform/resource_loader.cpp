#include "platform/resource_loader.h"

namespace zipstart {

DWORD loadBinaryResource(HMODULE module, LPCSTR name, LPCSTR type, const void** data, DWORD* size) {
  HRSRC found = FindResourceA(module, name, type);
  if (found == nullptr) return GetLastError();
  // SizeofResource reports an empty resource as 0 without setting an error: cleared here, an
  // empty resource is reported as success (0) rather than as whatever error an earlier call
  // left behind, so a payload with an empty arguments resource runs the same every time.
  SetLastError(ERROR_SUCCESS);
  *size = SizeofResource(module, found);
  if (*size == 0) return GetLastError();
  HGLOBAL loaded = LoadResource(module, found);
  if (loaded == nullptr) return GetLastError();
  *data = LockResource(loaded);
  if (*data == nullptr) return GetLastError();
  return 0;
}

}  // namespace zipstart
