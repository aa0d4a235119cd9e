#include "platform/held_folder.h"

#include <optional>
#include <string>

#include "launcher/names/path_forms.h"
#include "platform/held_directory.h"
#include "platform/long_path.h"
#include "platform/relative_open.h"

namespace zipstart {

namespace {

// How the native calls spell an extended-length path: "\??\" where Win32 takes "\\?\".
std::optional<std::wstring> nativePathOf(const boost::filesystem::path& folder) {
  std::optional<std::wstring> path = extendedLengthPath(folder.wstring());
  if (path) (*path)[1] = L'?';
  return path;
}

}  // namespace

WindowsHeldFolder::WindowsHeldFolder(const boost::filesystem::path& folder) {
  const std::optional<std::wstring> native = nativePathOf(folder);
  if (!native) throw SystemError(ERROR_BAD_PATHNAME, "opening the temporary directory", folder);
  // Followed once, here: every link on the way is resolved now, and the folder it led to is held.
  const DWORD error = openRelative(
      {nullptr, *native, kHeldDirectoryAccess, kHeldDirectoryShare, FILE_OPEN, FILE_DIRECTORY_FILE, nullptr, true},
      handle_);
  if (error != ERROR_SUCCESS) throw SystemError(error, "opening the temporary directory", folder);
  path_ = finalPathOfHandle(handle_.get());
  if (path_.empty()) throw SystemError(GetLastError(), "resolving the temporary directory", folder);
}

}  // namespace zipstart
