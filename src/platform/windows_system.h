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
  void appendToFile(const boost::filesystem::path& path, const std::string& bytes) override;
  void fillRandom(unsigned char* buffer, std::size_t size) override;
  boost::filesystem::path temporaryDirectory() override;
  boost::filesystem::path fullPath(const std::wstring& path) override;
  boost::filesystem::path systemDirectory() override;
  void createPrivateDirectory(const boost::filesystem::path& path) override;
  void createDirectory(const boost::filesystem::path& path) override;
  // In windows_user.cpp:
  std::wstring commandLine() override;
  std::wstring userLanguage() override;
  void showMessage(const std::wstring& title, const std::wstring& text) override;
  std::uint32_t runAndWait(StartCommand& command, const boost::filesystem::path& workDir) override;
  // In windows_run_marker.cpp:
  void createRunMarker(const boost::filesystem::path& marker, const std::string& text) override;
  void releaseRunMarker(bool remove) override;
  std::vector<std::wstring> namesEndingWith(const boost::filesystem::path& folder, const std::wstring& suffix) override;
  std::unique_ptr<ClaimedRemains> claimRemains(const boost::filesystem::path& marker,
                                               const boost::filesystem::path& workDir, const std::string& text,
                                               const boost::filesystem::path& ownWorkDir) override;

 private:
  // Gives the started program its own handle of the run marker, if one is held, so that the run
  // counts as alive while that program runs, even after the launcher was killed.
  void shareRunMarkerWith(HANDLE process) const;

  HMODULE module_;
  OwnedHandle runMarker_;
};

}  // namespace zipstart
