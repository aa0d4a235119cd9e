// The run marker's part of the Windows seam.
#include "platform/run_marker.h"
#include "platform/run_remains.h"
#include "platform/windows_system.h"

namespace zipstart {

void WindowsSystem::createRunMarker(const boost::filesystem::path& marker, const std::string& text) {
  runMarker_ = createRunMarkerFile(marker, text);
}

void WindowsSystem::releaseRunMarker(bool remove) {
  if (runMarker_ && remove) deleteOnClose(runMarker_.get());
  runMarker_.reset();
}

void WindowsSystem::shareRunMarkerWith(HANDLE process) const {
  HANDLE copy = nullptr;
  // The copy lives in the started program and closes when it ends; nothing here tracks it.
  if (runMarker_)
    DuplicateHandle(GetCurrentProcess(), runMarker_.get(), process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
}

std::vector<std::wstring> WindowsSystem::namesEndingWith(const boost::filesystem::path& folder,
                                                         const std::wstring& suffix) {
  return zipstart::namesEndingWith(folder, suffix);
}

std::unique_ptr<ClaimedRemains> WindowsSystem::claimRemains(const boost::filesystem::path& marker,
                                                            const boost::filesystem::path& workDir,
                                                            const std::string& text,
                                                            const boost::filesystem::path& ownWorkDir) {
  return zipstart::claimRemains(marker, workDir, text, ownWorkDir);
}

}  // namespace zipstart
