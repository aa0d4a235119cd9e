// The process entry: a thin shim over the run.
#include <windows.h>

#include "launcher/run/run.h"
#include "platform/windows_system.h"

namespace {

// Never load a DLL from the launcher's own folder, which is usually a Downloads folder that
// anyone could have dropped a DLL into. The static imports are safe already (the load
// configuration's flags, and only DLLs Windows always takes from System32); this covers what is
// loaded later, such as the random generator's DLL. Looked up at run time: Windows Vista and 7
// without the update that added it lack the call, and a static import would keep the image from
// loading there.
void restrictDllSearchToSystem32() {
  using SetDefaultDllDirectoriesCall = BOOL(WINAPI*)(DWORD);
  const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesCall>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  if (setDefaultDllDirectories != nullptr)
    setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  else
    SetDllDirectoryW(L"");  // at least drop the current directory from the search
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  restrictDllSearchToSystem32();
  zipstart::WindowsSystem system(instance);
  return static_cast<int>(zipstart::runLauncher(system));
}
