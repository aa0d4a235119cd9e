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
      workDir_.reset();
      // By name, once let go: deleting an empty directory, or whatever replaced it in the
      // meantime, never reaches anything beyond that one name.
      if (!RemoveDirectoryW(workDirPath_.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        throw SystemError(GetLastError(), "sweeping a working directory", workDirPath_);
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

// True when `object` is no link, and a directory exactly when `directory`.
bool isPlain(HANDLE object, bool directory) {
  BY_HANDLE_FILE_INFORMATION information = {};
  if (!GetFileInformationByHandle(object, &information)) return false;
  const DWORD attributes = information.dwFileAttributes;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
  return ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == directory;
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
                                      const std::string& text, const boost::filesystem::path& ownWorkDir) {
  // As the system reports it for a directory made the same way, not as the token says it would
  // be: Wine reports owners and access lists of its own making.
  const OwnedHandle ownHeld =
      openHeld(ownWorkDir, READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  const std::wstring protection = ownHeld ? protectionOf(ownHeld.get()) : std::wstring();
  if (protection.empty()) return nullptr;
  // Held by a live run (or by a program it started), the marker cannot be opened without sharing.
  OwnedHandle heldMarker = openHeld(marker, GENERIC_READ | DELETE, 0);
  if (!heldMarker || !isPlain(heldMarker.get(), false) || !holdsText(heldMarker.get(), text)) return nullptr;
  // Without delete access of its own, so that listing and deleting its contents by name, which
  // opens it again, does not conflict with the hold.
  OwnedHandle heldWorkDir = openHeld(workDir, FILE_READ_ATTRIBUTES | READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (!heldWorkDir) {
    // A run killed between creating its marker and its directory, or a sweep that could delete
    // the directory but not the marker.
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return nullptr;
  } else if (!isPlain(heldWorkDir.get(), true) || protectionOf(heldWorkDir.get()) != protection ||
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
                                             const boost::filesystem::path& workDir, const std::string& text,
                                             const boost::filesystem::path& ownWorkDir) {
  try {
    return claim(marker, workDir, text, ownWorkDir);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace zipstart
