#include "work_dir.h"

#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>
#include <vector>

namespace zipstart {

namespace fs = boost::filesystem;

std::string drawUniqueName(const std::string& model, System& system) {
  std::vector<unsigned char> random(model.size());
  system.fillRandom(random.data(), random.size());
  std::string name = model;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '%') name[i] = "0123456789abcdef"[random[i] & 0x0F];
  }
  return name;
}

fs::path createWorkDir(System& system) {
  for (int attempt = 0; attempt < kWorkDirNameAttempts; ++attempt) {
    // The name is drawn before the temporary directory is looked up.
    const fs::path name = fs::path(drawUniqueName(kWorkDirNameModel, system));
    const fs::path workDir = fs::temp_directory_path() / name;
    if (system.createPrivateDirectory(workDir)) return workDir;
  }
  throw fs::filesystem_error("no unused working directory name", fs::temp_directory_path(),
                             boost::system::errc::make_error_code(boost::system::errc::file_exists));
}

void removeWorkDir(const fs::path& workDir) {
  // On Windows remove_all treats every reparse point (junction, symbolic link) as a leaf.
  fs::remove_all(workDir);
}

}  // namespace zipstart
