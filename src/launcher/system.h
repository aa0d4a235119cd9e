// The launcher's only seam to Windows. The product implements it in windows_system.cpp;
// tests drive the run sequence through fakes of it. Nothing here includes windows.h.
#pragma once

#include <boost/filesystem/path.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zipstart {

// Read-only bytes inside the launcher's own image; valid for the life of the process, never freed.
struct PayloadView {
  const char* data = nullptr;
  std::uint32_t size = 0;
};

class System {
 public:
  virtual ~System() = default;

  // Looks up resource `id` of type "BINARY" in the launcher's image. Returns 0 on success,
  // otherwise the Win32 error code at the point of failure; `view` holds whatever was stored
  // before the failure (the caller resets it first).
  virtual std::uint32_t loadBinaryResource(int id, PayloadView& view) = 0;

  // Fills `buffer` with `size` bytes from the system's cryptographic random source.
  // Throws boost::system::system_error when the source fails.
  virtual void fillRandom(unsigned char* buffer, std::size_t size) = 0;

  // Creates the directory `path` (its parent must exist) with an access list that admits only
  // SYSTEM, the Administrators and the owner of the launcher's token, inherited by everything
  // created below it. Returns false, creating nothing, when `path` already exists; throws
  // boost::filesystem::filesystem_error on any other failure.
  virtual bool createPrivateDirectory(const boost::filesystem::path& path) = 0;

  // Starts `commandLine` (writable: CreateProcessW may modify it) with `workDir` as its current
  // directory and waits without limit. Returns the program's exit code, or nothing when it
  // could not be started.
  virtual std::optional<std::uint32_t> runAndWait(std::wstring& commandLine,
                                                  const boost::filesystem::path& workDir) = 0;
};

}  // namespace zipstart
