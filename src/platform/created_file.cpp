#include "platform/created_file.h"

#include <algorithm>

#include "platform/owned_handle.h"
#include "platform/relative_open.h"

namespace zipstart {

namespace {

// The most one WriteFile call is handed, far below what a DWORD counts.
constexpr std::size_t kLargestWrite = std::size_t{1} << 30;

class WindowsCreatedFile : public CreatedFile {
 public:
  explicit WindowsCreatedFile(OwnedHandle file) : file_(std::move(file)) {}

  void write(const char* data, std::size_t size) override {
    while (size > 0) {
      DWORD written = 0;
      const auto piece = static_cast<DWORD>(std::min(size, kLargestWrite));
      if (!WriteFile(file_.get(), data, piece, &written, nullptr) || written == 0)
        throw SystemError(GetLastError(), "writing a file");
      data += written;
      size -= written;
    }
  }

  void close() override {
    if (!CloseHandle(file_.release())) throw SystemError(GetLastError(), "closing a file");
  }

 private:
  OwnedHandle file_;
};

}  // namespace

std::unique_ptr<CreatedFile> createFileIn(HANDLE directory, const std::wstring& name) {
  OwnedHandle created;
  // Shared for reading, as the C runtime's files are: an on-access scanner may look at it meanwhile.
  const DWORD error = openRelative(
      {directory, name, FILE_GENERIC_WRITE, FILE_SHARE_READ, FILE_CREATE, FILE_NON_DIRECTORY_FILE}, created);
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
    throw SystemError(kErrorAlreadyExists, "creating a file", name);
  if (error != ERROR_SUCCESS) throw SystemError(error, "creating a file", name);
  return std::make_unique<WindowsCreatedFile>(std::move(created));
}

}  // namespace zipstart
