// The seam's calls that explain a run: error texts, the debugger output, the log file.
#include "platform/windows_system.h"

#include "platform/log_file.h"
#include "platform/owned_handle.h"

namespace zipstart {

std::wstring WindowsSystem::errorMessage(std::uint32_t code) {
  wchar_t* buffer = nullptr;
  // The system's own language; no inserts, which a message for a foreign code could ask for.
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message(buffer, length);
  LocalFree(buffer);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
    message.pop_back();
  return message;
}

void WindowsSystem::writeDebugOutput(const std::wstring& text) { OutputDebugStringW(text.c_str()); }

std::optional<std::wstring> WindowsSystem::environmentVariable(const std::wstring& name) {
  // The size with the terminator first, then the value; a variable set between the two calls to a
  // longer value is read as not set rather than cut.
  const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), size);
  if (length == 0 || length >= size) return std::nullopt;
  value.resize(length);
  return value;
}

std::unique_ptr<LogFile> WindowsSystem::openLogFile(const boost::filesystem::path& path, LogOpening opening) {
  return openLogFileOnWindows(path, opening);
}

Elevation WindowsSystem::elevation() {
  HANDLE opened = nullptr;
  // A token that cannot be read counts as elevated: the stricter of the two.
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return Elevation::other;
  const OwnedHandle token(opened);
  TOKEN_ELEVATION elevated = {};
  TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
  DWORD size = 0;
  if (!GetTokenInformation(token.get(), TokenElevation, &elevated, sizeof elevated, &size) ||
      !GetTokenInformation(token.get(), TokenElevationType, &type, sizeof type, &size))
    return Elevation::other;
  if (elevated.TokenIsElevated == 0) return Elevation::none;
  // Only the consent prompt's full token has a limited twin linked to it.
  return type == TokenElevationTypeFull ? Elevation::byConsent : Elevation::other;
}

}  // namespace zipstart
