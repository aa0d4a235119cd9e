// The process entry: a thin shim over the run.
#include <windows.h>

#include "launcher/run.h"
#include "windows_system.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  // Before anything can load a DLL: never from the launcher's own folder, which is usually a
  // Downloads folder that anyone could have dropped a DLL into.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  zipstart::WindowsSystem system(instance);
  return static_cast<int>(zipstart::runLauncher(system));
}
