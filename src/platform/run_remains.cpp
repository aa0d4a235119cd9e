#include "platform/run_remains.h"

#include <windows.h>

#include "platform/long_path.h"
#include "platform/owned_handle.h"
#include "platform/private_descriptor.h"
#include "platform/program_file.h"
#include "platform/run_marker.h"

namespace zipstart {

namespace {

class HeldRemains : public ClaimedRemains {
 public:
  HeldRemains(OwnedHandle marker, OwnedHandle workDir, boost::filesystem::path workDirPath)
      : marker_(std::move(marker)), workDir_(std::move(workDir)), workDirPath_(std::move(workDirPath)) {}

  void deleteBoth() override {
    if (workDir_) {
      if (!deleteOnClose(workDir_.get()))
        throw SystemError(GetLastError(), "sweeping a working directory", workDirPath_);
      workDir_.reset();
    }
    deleteOnClose(marker_.get());
  }

 private:
  OwnedHandle marker_;
  OwnedHandle workDir_;
  boost::filesystem::path workDirPath_;
};

// Opens `path` itself, never what a link there points to, sharing no deletion; null when it
// cannot.
OwnedHandle openHeld(const boost::filesystem::path& path, DWORD access, DWORD share) {
  const HANDLE opened = CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  return OwnedHandle(opened == INVALID_HANDLE_VALUE ? nullptr : opened);
}

// True when `object` is no link, a directory exactly when `directory`, and owned by `owner`.
bool isPlainAndOwned(HANDLE object, bool directory, const std::wstring& owner) {
  BY_HANDLE_FILE_INFORMATION information = {};
  if (!GetFileInformationByHandle(object, &information)) return false;
  const DWORD attributes = information.dwFileAttributes;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
  if (((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != directory) return false;
  return ownerSidOf(object) == owner;
}

// True when the file `marker` holds exactly `text`.
bool holdsText(HANDLE marker, const std::string& text) {
  std::string read(text.size() + 1, '\0');
  DWORD length = 0;
  if (!ReadFile(marker, read.data(), static_cast<DWORD>(read.size()), &length, nullptr)) return false;
  read.resize(length);
  return read == text;
}

std::unique_ptr<ClaimedRemains> claim(const boost::filesystem::path& marker, const boost::filesystem::path& workDir,
                                      const std::string& text) {
  const std::wstring owner = tokenOwnerSid();
  // Held by a live run (or by a program it started), the marker cannot be opened without sharing.
  OwnedHandle heldMarker = openHeld(marker, GENERIC_READ | DELETE, 0);
  if (!heldMarker || !isPlainAndOwned(heldMarker.get(), false, owner) || !holdsText(heldMarker.get(), text))
    return nullptr;
  OwnedHandle heldWorkDir = openHeld(workDir, DELETE | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | READ_CONTROL,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (!heldWorkDir) {
    // A run killed between creating its marker and its directory, or a sweep that could delete
    // the directory but not the marker.
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return nullptr;
  } else if (!isPlainAndOwned(heldWorkDir.get(), true, owner) ||
             anyProgramRunsInside({workDir.wstring(), finalPathOf(workDir.wstring())})) {
    return nullptr;
  }
  return std::make_unique<HeldRemains>(std::move(heldMarker), std::move(heldWorkDir), workDir);
}

}  // namespace

std::vector<std::wstring> namesEndingWith(const boost::filesystem::path& folder, const std::wstring& suffix) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found = {};
  const HANDLE search =
      FindFirstFileExW((folder / (L"*" + suffix)).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // The pattern matches short names too: only the long name counts.
    const std::wstring name = found.cFileName;
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

std::unique_ptr<ClaimedRemains> claimRemains(const boost::filesystem::path& marker,
                                             const boost::filesystem::path& workDir, const std::string& text) {
  try {
    return claim(marker, workDir, text);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace zipstart
