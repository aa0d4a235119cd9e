#include "launcher/work_dir/work_dir.h"

#include <boost/filesystem/operations.hpp>
#include <thread>
#include <vector>

#include "launcher/extraction/file_threads.h"

namespace zipstart {

namespace fs = boost::filesystem;

std::string drawRandomName(const std::string& model, System& system) {
  std::vector<unsigned char> random(model.size());
  system.fillRandom(random.data(), random.size());
  std::string name = model;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '%') name[i] = "0123456789abcdef"[random[i] & 0x0F];
  }
  return name;
}

bool isWorkDirName(const std::wstring& name) {
  const std::string model = kWorkDirNameModel;
  if (name.size() != model.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const bool hexDigit = (name[i] >= L'0' && name[i] <= L'9') || (name[i] >= L'a' && name[i] <= L'f');
    if (model[i] == '%' ? !hexDigit : name[i] != static_cast<wchar_t>(model[i])) return false;
  }
  return true;
}

fs::path runMarkerOf(const fs::path& workDir) {
  return workDir.parent_path() / (workDir.filename().wstring() + kRunMarkerSuffix);
}

namespace {

// Creates the marker, then the directory, under one drawn name; the marker first, so that a run
// killed in between leaves nothing a sweep would not recognise. Throws SystemError, creating
// nothing.
void createMarkedDirectory(System& system, const fs::path& workDir) {
  system.createRunMarker(runMarkerOf(workDir), kRunMarkerText);
  try {
    system.createPrivateDirectory(workDir);
  } catch (...) {
    system.releaseRunMarker(true);
    throw;
  }
}

}  // namespace

fs::path createWorkDir(System& system) { return createWorkDir(system, system.temporaryDirectory()); }

fs::path createWorkDir(System& system, const fs::path& base) {
  for (int attempt = 1;; ++attempt) {
    const fs::path workDir = base / drawRandomName(kWorkDirNameModel, system);
    try {
      createMarkedDirectory(system, workDir);
      return workDir;
    } catch (const SystemError& error) {
      if (error.code() != kErrorAlreadyExists || attempt == kWorkDirNameAttempts) throw;
    }
  }
}

namespace {

// Adds the regular files below `folder` to `files`, descending only into real folders: a link or
// junction is a leaf, never followed. What cannot be listed is left to remove_all.
void listFilesBelow(const fs::path& folder, std::vector<fs::path>& files) {
  boost::system::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const fs::file_type type = entry->symlink_status().type();
    if (type == fs::regular_file) files.push_back(entry->path());
    if (type == fs::directory_file) listFilesBelow(entry->path(), files);
  }
}

// Deletes the files of the tree on several threads first: on Windows most of the removal's time
// is spent per file, in the system. Failures are left for remove_all to meet and report.
void deleteFilesOnThreads(const fs::path& workDir) {
  std::vector<fs::path> files;
  listFilesBelow(workDir, files);
  runOnFileThreads(files.size(), [&files] {
    return [&files](std::size_t index) {
      boost::system::error_code ignored;
      fs::remove(files[index], ignored);
    };
  });
}

}  // namespace

void removeContents(const fs::path& folder) {
  deleteFilesOnThreads(folder);
  // On Windows remove_all treats every reparse point (junction, symbolic link) as a leaf.
  const std::vector<fs::path> children{fs::directory_iterator(folder), fs::directory_iterator()};
  for (const fs::path& child : children) fs::remove_all(child);
}

void removeWorkDir(const fs::path& workDir) {
  for (int attempt = 1;; ++attempt) {
    try {
      // A setup may have removed the directory itself.
      if (fs::symlink_status(workDir).type() == fs::file_not_found) return;
      removeContents(workDir);
      fs::remove(workDir);
      return;
    } catch (const fs::filesystem_error&) {
      if (attempt == kRemovalAttempts) throw;
    }
    std::this_thread::sleep_for(kRemovalPause);
  }
}

}  // namespace zipstart
