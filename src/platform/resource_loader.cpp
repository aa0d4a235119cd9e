#include "resource_loader.h"

namespace zipstart {

DWORD loadBinaryResource(HMODULE module, LPCSTR name, LPCSTR type, const void** data, DWORD* size) {
  HRSRC found = FindResourceA(module, name, type);
  if (found == nullptr) return GetLastError();
  *size = SizeofResource(module, found);
  if (*size == 0) return GetLastError();
  HGLOBAL loaded = LoadResource(module, found);
  if (loaded == nullptr) return GetLastError();
  *data = LockResource(loaded);
  if (*data == nullptr) return GetLastError();
  return 0;
}

}  // namespace zipstart
