/*
 * Draws random names until one can be created as a new directory, and later deletes that directory
 * with retries.
 */
#include "launcher/work_dir.h"

#include <boost/filesystem/operations.hpp>
#include <thread>
#include <vector>

namespace zipstart {

namespace fs = boost::filesystem;

std::string drawRandomName(const std::string& model, System& system) {
  std::vector<unsigned char> random(model.size());
  system.fillRandom(random.data(), random.size());
  std::string name = model;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // The low four bits pick the digit: a byte of 0xA7 gives '7'.
    if (name[i] == '%') name[i] = "0123456789abcdef"[random[i] & 0x0F];
  }
  return name;
}

fs::path createWorkDir(System& system) {
  const fs::path temporaryDirectory = system.temporaryDirectory();
  for (int attempt = 1;; ++attempt) {
    const fs::path workDir = temporaryDirectory / drawRandomName(kWorkDirNameModel, system);
    try {
      system.createPrivateDirectory(workDir);
      return workDir;
    } catch (const SystemError& error) {
      // Only a taken name leads to another draw; other errors, and the last permitted collision,
      // go to the caller.
      if (error.code() != kErrorAlreadyExists || attempt == kWorkDirNameAttempts) throw;
    }
  }
}

void removeWorkDir(const fs::path& workDir) {
  for (int attempt = 1;; ++attempt) {
    try {
      // On Windows remove_all treats every reparse point (junction, symbolic link) as a leaf.
      fs::remove_all(workDir);
      return;
    } catch (const fs::filesystem_error&) {
      if (attempt == kRemovalAttempts) throw;
    }
    // Reached only after a failed attempt with tries left, so ten attempts pause at most nine
    // times, 2.7 seconds in all.
    std::this_thread::sleep_for(kRemovalPause);
  }
}

}  // namespace zipstart
