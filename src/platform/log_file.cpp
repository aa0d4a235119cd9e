#include "platform/log_file.h"

#include "launcher/names/device_paths.h"
#include "platform/bounded_open.h"
#include "platform/linked_user_access.h"
#include "platform/linkless_open.h"
#include "platform/long_path.h"
#include "platform/owned_handle.h"

namespace zipstart {

namespace {

constexpr const char* kOpeningStep = "opening the log";
constexpr const char* kWritingStep = "writing the log";

class WindowsLogFile : public LogFile {
 public:
  explicit WindowsLogFile(OwnedHandle file) : file_(std::move(file)) {}

  void append(const std::string& bytes) override {
    // A log line is far below 4 GiB.
    DWORD written = 0;
    const bool complete = WriteFile(file_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                          written == bytes.size();
    if (!complete) throw SystemError(GetLastError(), kWritingStep);
  }

 private:
  OwnedHandle file_;
};

// FILE_APPEND_DATA without FILE_WRITE_DATA makes every write land at the end the file has at that
// moment, so lines from launchers that share the log never overwrite each other. The reparse flag
// opens a link or junction at the name itself, to be refused below, never what it points to. The
// quality-of-service flags matter should the name lead to a pipe after all (through a drive letter
// defined as one): its server then cannot act with the launcher's identity.
// The access list is read only where it is checked: some files grant appending without it. A log
// that must exist already is one an elevated run was aimed at by someone else's choice: no link on
// its whole path is followed, so none can lead the open to a pipe, a device or another file.
HANDLE openForAppending(const boost::filesystem::path& path, LogOpening opening) {
  const DWORD access =
      FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | (opening == LogOpening::existingUserMayAppend ? READ_CONTROL : 0);
  if (opening != LogOpening::mayCreate) {
    OwnedHandle opened;
    const DWORD error = openWithoutLinks(path, access, opened);
    SetLastError(error);
    return error == ERROR_SUCCESS ? opened.release() : INVALID_HANDLE_VALUE;
  }
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | SECURITY_SQOS_PRESENT | SECURITY_ANONYMOUS,
                     nullptr);
}

// Whether the opened `file` is a plain file on a disk: no directory, link, junction, pipe or
// device. For `existingLocalOnly`, also on a local disk and with no second name, which a user can
// give a file they cannot write.
bool isPlainDiskFile(HANDLE file, LogOpening opening) {
  BY_HANDLE_FILE_INFORMATION information = {};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information)) return false;
  const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  if ((information.dwFileAttributes & refused) != 0) return false;
  return opening == LogOpening::mayCreate || (information.nNumberOfLinks == 1 && !isOnNetworkShare(file));
}

}  // namespace

std::unique_ptr<LogFile> openLogFileOnWindows(const boost::filesystem::path& path, LogOpening opening) {
  // Refused before anything is opened: opening a pipe connects to its server, which may never read.
  if (isDeviceOrPipePath(path.wstring())) throw SystemError(ERROR_BAD_PATHNAME, kOpeningStep, path);
  OwnedHandle file = openWithin(
      kLogOpenDeadlineMs, [path, opening] { return openForAppending(path, opening); }, kOpeningStep, path);
  if (!isPlainDiskFile(file.get(), opening)) throw SystemError(ERROR_BAD_FILE_TYPE, kOpeningStep, path);
  // Elevated through the consent prompt, with the user's environment: a file only administrators
  // may write (a script a privileged task runs) is not the user's to have lines appended to.
  if (opening == LogOpening::existingUserMayAppend && !linkedUserMayAppend(file.get()))
    throw SystemError(ERROR_ACCESS_DENIED, kOpeningStep, path);
  return std::make_unique<WindowsLogFile>(std::move(file));
}

}  // namespace zipstart
