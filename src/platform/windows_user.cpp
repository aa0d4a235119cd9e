// The seam's calls that face the person who started the launcher: its command line, their
// language, a message box.
#include "platform/windows_system.h"

#include "platform/last_error.h"
#include "platform/user_language.h"

namespace zipstart {

std::wstring WindowsSystem::commandLine() { return GetCommandLineW(); }

std::wstring WindowsSystem::userLanguage() { return zipstart::userLanguage(); }

void WindowsSystem::showMessage(const std::wstring& title, const std::wstring& text) {
  // In front of the program that started the launcher: nothing else of the launcher is shown.
  if (MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND) == 0)
    throw SystemError(lastErrorOr(kNoReasonGiven), "showing the help");
}

}  // namespace zipstart
