#include "platform/run_remains.h"

#include <windows.h>

#include "platform/held_directory.h"
#include "platform/long_path.h"
#include "platform/owned_handle.h"
#include "platform/private_descriptor.h"
#include "platform/program_file.h"
#include "platform/relative_open.h"
#include "platform/run_marker.h"

namespace zipstart {

namespace {

class HeldRemains : public ClaimedRemains {
 public:
  HeldRemains(OwnedHandle marker, std::unique_ptr<HeldDirectory> workDir)
      : marker_(std::move(marker)), workDir_(std::move(workDir)) {}

  HeldDirectory* directory() override { return workDir_.get(); }

  void deleteBoth() override {
    if (workDir_) workDir_->remove();
    deleteOnClose(marker_.get());
  }

 private:
  OwnedHandle marker_;
  std::unique_ptr<HeldDirectory> workDir_;
};

// True when the file `marker` holds exactly `text`.
bool holdsText(HANDLE marker, const std::string& text) {
  std::string read(text.size() + 1, '\0');
  DWORD length = 0;
  if (!ReadFile(marker, read.data(), static_cast<DWORD>(read.size()), &length, nullptr)) return false;
  read.resize(length);
  return read == text;
}

std::unique_ptr<ClaimedRemains> claim(HANDLE folder, const boost::filesystem::path& folderPath,
                                      const std::wstring& markerName, const std::wstring& workDirName,
                                      const std::string& text, const std::wstring& protection) {
  // Held by a live run (or by a program it started), the marker cannot be opened without sharing.
  OwnedHandle marker;
  if (openRelative({folder, markerName, GENERIC_READ | DELETE, 0, FILE_OPEN, FILE_NON_DIRECTORY_FILE}, marker) !=
          ERROR_SUCCESS ||
      !isPlain(marker.get(), false) || !holdsText(marker.get(), text))
    return nullptr;
  OwnedHandle workDir;
  const DWORD error = openRelative(
      {folder, workDirName, kHeldDirectoryAccess | DELETE, kHeldDirectoryShare, FILE_OPEN, FILE_DIRECTORY_FILE},
      workDir);
  // A run killed between creating its marker and its directory, or a sweep that could delete the
  // directory but not the marker: the marker alone is claimed.
  if (isGone(error)) return std::make_unique<HeldRemains>(std::move(marker), nullptr);
  const std::wstring workDirPath = (folderPath / workDirName).wstring();
  if (error != ERROR_SUCCESS || !isPlain(workDir.get(), true) || protectionOf(workDir.get()) != protection ||
      anyProgramRunsInside({workDirPath, finalPathOf(workDirPath)}))
    return nullptr;
  return std::make_unique<HeldRemains>(std::move(marker), std::make_unique<HandleDirectory>(std::move(workDir)));
}

}  // namespace

std::vector<std::wstring> namesEndingWith(const boost::filesystem::path& folder, const NameListing& listing) {
  std::vector<std::wstring> names;
  const std::wstring& suffix = listing.suffix;
  WIN32_FIND_DATAW found = {};
  const HANDLE search =
      FindFirstFileExW((folder / (L"*" + suffix)).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // The pattern matches short names too: only the long name counts.
    const std::wstring name = found.cFileName;
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        listing.wanted(name))
      names.push_back(name);
  } while (names.size() < listing.limit && std::chrono::steady_clock::now() < listing.deadline &&
           FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

std::unique_ptr<ClaimedRemains> claimRemains(HANDLE folder, const boost::filesystem::path& folderPath,
                                             const std::wstring& markerName, const std::wstring& workDirName,
                                             const std::string& text, const std::wstring& protection) {
  try {
    return claim(folder, folderPath, markerName, workDirName, text, protection);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace zipstart
