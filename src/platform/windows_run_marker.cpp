// The run marker's part of the Windows seam.
#include "platform/held_folder.h"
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
  // The copy lives in the started program and closes when it ends; nothing here tracks it. It
  // grants no access: open, it keeps the marker's sharing in force, which is all it is for.
  if (runMarker_) DuplicateHandle(GetCurrentProcess(), runMarker_.get(), process, &copy, 0, FALSE, 0);
}

std::vector<std::wstring> WindowsSystem::namesEndingWith(const boost::filesystem::path& folder,
                                                         const NameListing& listing) {
  return zipstart::namesEndingWith(folder, listing);
}

std::unique_ptr<ClaimedRemains> WindowsSystem::claimRemains(HeldFolder& folder, const std::wstring& markerName,
                                                            const std::wstring& workDirName, const std::string& text,
                                                            const std::wstring& protection) {
  WindowsHeldFolder& held = WindowsHeldFolder::of(folder);
  return zipstart::claimRemains(held.handle(), held.path(), markerName, workDirName, text, protection);
}

}  // namespace zipstart
