#include "windows_system.h"

#include <ntsecapi.h>

#include <boost/system/system_error.hpp>

#include "launcher/resource_ids.h"
#include "launcher/run.h"
#include "private_directory.h"
#include "resource_loader.h"

namespace zipstart {

std::uint32_t WindowsSystem::loadBinaryResource(int id, PayloadView& view) {
  const void* data = nullptr;
  DWORD size = 0;
  const DWORD result = zipstart::loadBinaryResource(module_, MAKEINTRESOURCEA(id), PAYLOAD_RESOURCE_TYPE, &data, &size);
  view.data = static_cast<const char*>(data);
  view.size = size;
  return result;
}

void WindowsSystem::fillRandom(unsigned char* buffer, std::size_t size) {
  // ADVAPI32's generator: unlike BCrypt, a DLL the system always has loaded, so nothing can be
  // planted for it beside the launcher.
  if (!RtlGenRandom(buffer, static_cast<ULONG>(size)))
    throw boost::system::system_error(static_cast<int>(GetLastError()), boost::system::system_category(),
                                      "no random bytes");
}

bool WindowsSystem::createPrivateDirectory(const boost::filesystem::path& path) {
  return zipstart::createPrivateDirectory(path);
}

std::optional<std::uint32_t> WindowsSystem::runAndWait(std::wstring& commandLine,
                                                       const boost::filesystem::path& workDir) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.wShowWindow = SW_SHOWDEFAULT;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, workDir.c_str(), &startup,
                      &process))
    return std::nullopt;
  AllowSetForegroundWindow(process.dwProcessId);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  if (!GetExitCodeProcess(process.hProcess, &exitCode)) exitCode = kExitFailure;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exitCode;
}

}  // namespace zipstart
