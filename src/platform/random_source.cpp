#include "platform/random_source.h"

#include <windows.h>

#include <string>

#include "launcher/seam/system.h"

namespace zipstart {

namespace {

// RtlGenRandom's real name; ADVAPI32 declares no other.
constexpr const char* kGeneratorExport = "SystemFunction036";
constexpr const wchar_t* kGeneratorHost = L"advapi32.dll";
// Where ADVAPI32 forwards the generator from Windows 7 on.
constexpr const wchar_t* kForwardedTo = L"\\cryptbase.dll";

using Generator = BOOLEAN(WINAPI*)(PVOID buffer, ULONG size);

// Never a static import: from Windows 7 on ADVAPI32 forwards the generator to CRYPTBASE, which is
// not one of the DLLs Windows always takes from System32 (KnownDLLs), so the loader would resolve
// it at start-up, before wWinMain runs, with the default search order: the launcher's own folder
// first. CRYPTBASE is loaded here by its full System32 path first, so that the forwarder finds it
// loaded and searches nothing, even on a system where the search could not be restricted. Vista
// has no CRYPTBASE; its ADVAPI32 holds the generator itself.
Generator findGenerator() {
  wchar_t system[MAX_PATH + 1];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH + 1);
  if (length != 0 && length <= MAX_PATH) LoadLibraryW((std::wstring(system, length) + kForwardedTo).c_str());
  const HMODULE host = GetModuleHandleW(kGeneratorHost);
  if (host == nullptr) return nullptr;
  return reinterpret_cast<Generator>(reinterpret_cast<void*>(GetProcAddress(host, kGeneratorExport)));
}

}  // namespace

void fillWithSystemRandom(unsigned char* buffer, std::size_t size) {
  static const Generator generator = findGenerator();
  if (generator == nullptr) throw SystemError(ERROR_PROC_NOT_FOUND, "finding the random generator");
  // A name's worth of bytes, far below 4 GiB.
  if (!generator(buffer, static_cast<ULONG>(size))) throw SystemError(GetLastError(), "drawing random bytes");
}

}  // namespace zipstart
