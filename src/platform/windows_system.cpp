#include "platform/windows_system.h"

#include <ntsecapi.h>

#include <boost/filesystem/operations.hpp>

#include "launcher/resource_ids.h"
#include "platform/private_directory.h"
#include "platform/resource_loader.h"

namespace zipstart {

namespace {

// Closes a handle on every way out.
struct HandleCloser {
  HANDLE handle;
  ~HandleCloser() { CloseHandle(handle); }
};

}  // namespace

PayloadView WindowsSystem::loadBinaryResource(int id) {
  const void* data = nullptr;
  DWORD size = 0;
  const DWORD result = zipstart::loadBinaryResource(module_, MAKEINTRESOURCEA(id), PAYLOAD_RESOURCE_TYPE, &data, &size);
  if (result != 0) throw SystemError(result, "loading resource " + std::to_string(id));
  return PayloadView{static_cast<const char*>(data), size};
}

void WindowsSystem::fillRandom(unsigned char* buffer, std::size_t size) {
  // ADVAPI32's generator: unlike BCrypt, a DLL the system always has loaded, so nothing can be
  // planted for it beside the launcher.
  if (!RtlGenRandom(buffer, static_cast<ULONG>(size))) throw SystemError(GetLastError(), "drawing random bytes");
}

boost::filesystem::path WindowsSystem::temporaryDirectory() {
  boost::system::error_code error;
  boost::filesystem::path path = boost::filesystem::temp_directory_path(error);
  if (error) throw SystemError(static_cast<std::uint32_t>(error.value()), "finding the temporary directory");
  return path;
}

void WindowsSystem::createPrivateDirectory(const boost::filesystem::path& path) {
  zipstart::createPrivateDirectory(path);
}

std::uint32_t WindowsSystem::runAndWait(std::wstring& commandLine, const boost::filesystem::path& workDir) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.wShowWindow = SW_SHOWDEFAULT;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, workDir.c_str(), &startup,
                      &process))
    throw SystemError(GetLastError(), "starting the target", workDir);
  const HandleCloser thread{process.hThread};
  const HandleCloser program{process.hProcess};
  AllowSetForegroundWindow(process.dwProcessId);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  if (!GetExitCodeProcess(process.hProcess, &exitCode)) throw SystemError(GetLastError(), "reading the exit code");
  return exitCode;
}

}  // namespace zipstart
