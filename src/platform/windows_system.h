// The launcher's seam implemented with the real Windows calls.
#pragma once

#include <windows.h>

#include "launcher/system.h"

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
  boost::filesystem::path systemDirectory() override;
  void createPrivateDirectory(const boost::filesystem::path& path) override;
  std::uint32_t runAndWait(StartCommand& command, const boost::filesystem::path& workDir) override;

 private:
  HMODULE module_;
};

}  // namespace zipstart
