// The launcher's seam implemented with the real Windows calls.
#pragma once

#include <windows.h>

#include "launcher/system.h"

namespace zipstart {

class WindowsSystem : public System {
 public:
  // `module` is the image whose resources hold the payload.
  explicit WindowsSystem(HMODULE module) : module_(module) {}

  std::uint32_t loadBinaryResource(int id, PayloadView& view) override;
  void fillRandom(unsigned char* buffer, std::size_t size) override;
  bool createPrivateDirectory(const boost::filesystem::path& path) override;
  std::optional<std::uint32_t> runAndWait(std::wstring& commandLine, const boost::filesystem::path& workDir) override;

 private:
  HMODULE module_;
};

}  // namespace zipstart
