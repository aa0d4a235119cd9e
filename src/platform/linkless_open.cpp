#include "platform/linkless_open.h"

#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "launcher/names/path_forms.h"
#include "platform/held_directory.h"
#include "platform/long_path.h"

namespace zipstart {

namespace {

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// "\\?\C:\": the prefix, a drive letter, its colon and the root's separator.
constexpr std::size_t kDriveRootLength = 7;

// The names after the root of the extended-length path `path`, which starts "\\?\C:\".
std::vector<std::wstring> namesBelowRoot(const std::wstring& path) {
  std::vector<std::wstring> names;
  for (std::size_t start = kDriveRootLength; start < path.size();) {
    const std::size_t end = std::min(path.find(L'\\', start), path.size());
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

bool isDriveRooted(const std::wstring& path) {
  return path.size() > kDriveRootLength && path.compare(0, 4, L"\\\\?\\") == 0 && std::iswalpha(path[4]) &&
         path[5] == L':' && path[6] == L'\\';
}

}  // namespace

DWORD openWithoutLinks(const boost::filesystem::path& path, ACCESS_MASK access, OwnedHandle& opened,
                       NativeCreateCall create) {
  const std::optional<std::wstring> extended = extendedLengthPath(fullPathOf(path.wstring()));
  if (!extended || !isDriveRooted(*extended)) return ERROR_BAD_PATHNAME;
  const std::vector<std::wstring> names = namesBelowRoot(*extended);
  if (names.empty()) return ERROR_BAD_PATHNAME;
  // The drive letter is the system's own name for the volume, not a link the user can make.
  const std::wstring root = L"\\??\\" + extended->substr(4, kDriveRootLength - 4);
  OwnedHandle folder;
  DWORD error = openRelative({nullptr, root, FILE_TRAVERSE, kShareAll, FILE_OPEN, FILE_DIRECTORY_FILE, nullptr, true},
                             folder, create);
  for (std::size_t index = 0; error == ERROR_SUCCESS && index + 1 < names.size(); ++index) {
    OwnedHandle below;
    error = openRelative(
        {folder.get(), names[index], FILE_TRAVERSE | FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN, FILE_DIRECTORY_FILE},
        below, create);
    if (error == ERROR_SUCCESS && !isPlain(below.get(), true)) error = ERROR_BAD_FILE_TYPE;
    folder = std::move(below);
  }
  if (error != ERROR_SUCCESS) return error;
  return openRelative({folder.get(), names.back(), access, kShareAll, FILE_OPEN, FILE_NON_DIRECTORY_FILE}, opened,
                      create);
}

}  // namespace zipstart
