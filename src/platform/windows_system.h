// The launcher's seam implemented with the real Windows calls.
#pragma once

#include <windows.h>

#include "launcher/seam/system.h"
#include "platform/owned_handle.h"

namespace zipstart {

class WindowsSystem : public System {
 public:
  // `module` is the image whose resources hold the payload.
  explicit WindowsSystem(HMODULE module) : module_(module) {}

  PayloadView loadBinaryResource(int id) override;
  // In windows_reporting.cpp:
  std::wstring errorMessage(std::uint32_t code) override;
  void writeDebugOutput(const std::wstring& text) override;
  std::unique_ptr<ProgressWindow> openProgressWindow(const std::wstring& title, ExtractionProgress& progress) override;
  std::optional<std::wstring> environmentVariable(const std::wstring& name) override;
  std::unique_ptr<LogFile> openLogFile(const boost::filesystem::path& path, LogOpening opening) override;
  Elevation elevation() override;
  void fillRandom(unsigned char* buffer, std::size_t size) override;
  boost::filesystem::path temporaryDirectory() override;
  boost::filesystem::path fullPath(const std::wstring& path) override;
  boost::filesystem::path systemDirectory() override;
  std::unique_ptr<HeldFolder> holdFolder(const boost::filesystem::path& folder) override;
  std::unique_ptr<PrivateDirectory> createPrivateDirectory(HeldFolder& parent, const std::wstring& name) override;
  std::unique_ptr<HeldDirectory> holdDirectory(HeldFolder& parent, const std::wstring& name, bool create) override;
  // In windows_user.cpp:
  std::wstring commandLine() override;
  std::wstring userLanguage() override;
  void showMessage(const std::wstring& title, const std::wstring& text) override;
  std::uint32_t runAndWait(StartCommand& command, const boost::filesystem::path& workDir) override;
  // In windows_run_marker.cpp:
  void createRunMarker(const boost::filesystem::path& marker, const std::string& text) override;
  void releaseRunMarker(bool remove) override;
  std::vector<std::wstring> namesEndingWith(const boost::filesystem::path& folder, const NameListing& listing) override;
  std::unique_ptr<ClaimedRemains> claimRemains(HeldFolder& folder, const std::wstring& markerName,
                                               const std::wstring& workDirName, const std::string& text,
                                               const std::wstring& protection) override;

 private:
  // Gives the started program its own handle of the run marker, if one is held, so that the run
  // counts as alive while that program runs, even after the launcher was killed.
  void shareRunMarkerWith(HANDLE process) const;

  HMODULE module_;
  OwnedHandle runMarker_;
};

}  // namespace zipstart
