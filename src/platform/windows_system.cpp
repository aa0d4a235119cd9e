#include "platform/windows_system.h"

#include <boost/filesystem/operations.hpp>

#include "launcher/names/path_forms.h"
#include "launcher/seam/resource_ids.h"
#include "platform/held_directory.h"
#include "platform/held_folder.h"
#include "platform/long_path.h"
#include "platform/owned_handle.h"
#include "platform/private_directory.h"
#include "platform/progress_window.h"
#include "platform/random_source.h"
#include "platform/resource_loader.h"
#include "platform/setup_job.h"

namespace zipstart {

PayloadView WindowsSystem::loadBinaryResource(int id) {
  const void* data = nullptr;
  DWORD size = 0;
  const DWORD result = zipstart::loadBinaryResource(module_, MAKEINTRESOURCEA(id), PAYLOAD_RESOURCE_TYPE, &data, &size);
  if (result != 0) throw SystemError(result, "loading resource " + std::to_string(id));
  return PayloadView{static_cast<const char*>(data), size};
}

std::unique_ptr<ProgressWindow> WindowsSystem::openProgressWindow(const std::wstring& title,
                                                                  ExtractionProgress& progress) {
  return std::make_unique<WindowsProgressWindow>(title, progress);
}

void WindowsSystem::fillRandom(unsigned char* buffer, std::size_t size) { fillWithSystemRandom(buffer, size); }

namespace {

// `path` resolved and in extended-length form, as `step` needs it.
boost::filesystem::path extendedFullPath(const std::wstring& path, const std::string& step) {
  // Resolved first: the extended form takes "." and ".." as names, and a relative path has no form.
  const std::optional<std::wstring> extended = extendedLengthPath(fullPathOf(path));
  if (!extended) throw SystemError(ERROR_BAD_PATHNAME, step, path);
  return longPathOf(*extended);
}

}  // namespace

boost::filesystem::path WindowsSystem::temporaryDirectory() {
  boost::system::error_code error;
  const boost::filesystem::path path = boost::filesystem::temp_directory_path(error);
  if (error) throw SystemError(static_cast<std::uint32_t>(error.value()), "finding the temporary directory");
  return extendedFullPath(path.wstring(), "finding the temporary directory");
}

boost::filesystem::path WindowsSystem::fullPath(const std::wstring& path) {
  return extendedFullPath(path, "resolving the folder");
}

boost::filesystem::path WindowsSystem::systemDirectory() {
  wchar_t buffer[MAX_PATH + 1];
  const UINT length = GetSystemDirectoryW(buffer, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) throw SystemError(GetLastError(), "finding the system directory");
  return boost::filesystem::path(buffer, buffer + length);
}

std::unique_ptr<HeldFolder> WindowsSystem::holdFolder(const boost::filesystem::path& folder) {
  return std::make_unique<WindowsHeldFolder>(folder);
}

std::unique_ptr<PrivateDirectory> WindowsSystem::createPrivateDirectory(HeldFolder& parent, const std::wstring& name) {
  return zipstart::createPrivateDirectory(WindowsHeldFolder::of(parent), name);
}

std::unique_ptr<HeldDirectory> WindowsSystem::holdDirectory(HeldFolder& parent, const std::wstring& name, bool create) {
  const HANDLE folder = WindowsHeldFolder::of(parent).handle();
  // A folder that was there stays: it is held without DELETE, so that others may still list it.
  return create ? createDirectoryIn(folder, name) : openDirectoryIn(folder, name, false);
}

std::uint32_t WindowsSystem::runAndWait(StartCommand& command, const boost::filesystem::path& workDir) {
  SetupJob job;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.wShowWindow = SW_SHOWDEFAULT;
  PROCESS_INFORMATION started = {};
  // Suspended until it is in the job, so that nothing it starts can escape the job.
  if (!CreateProcessW(command.program.c_str(), command.commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                      nullptr, command.currentDirectory.c_str(), &startup, &started))
    throw SystemError(GetLastError(), "starting the target", workDir);
  const OwnedHandle thread(started.hThread);
  const OwnedHandle process(started.hProcess);
  const bool inJob = job.adopt(process.get());
  shareRunMarkerWith(process.get());
  AllowSetForegroundWindow(started.dwProcessId);
  ResumeThread(thread.get());
  WaitForSingleObject(process.get(), INFINITE);
  DWORD exitCode = 0;
  if (!GetExitCodeProcess(process.get(), &exitCode)) throw SystemError(GetLastError(), "reading the exit code");
  if (inJob) job.waitForProgramsInside({workDir.wstring(), finalPathOf(workDir.wstring())});
  return exitCode;
}

}  // namespace zipstart
