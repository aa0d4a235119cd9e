#include "launcher/work_dir/work_dir.h"

#include <stdexcept>
#include <thread>
#include <vector>

#include "launcher/names/report_text.h"
#include "launcher/work_dir/tree_removal.h"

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
std::unique_ptr<PrivateDirectory> createMarkedDirectory(System& system, HeldFolder& parent, const fs::path& workDir) {
  system.createRunMarker(runMarkerOf(workDir), kRunMarkerText);
  try {
    return system.createPrivateDirectory(parent, workDir.filename().wstring());
  } catch (...) {
    system.releaseRunMarker(true);
    throw;
  }
}

// Elevated, the run's rights exceed the user's, and only a directory the user cannot change keeps
// the setup from being swapped or joined by a DLL before it starts: where the volume cannot keep it
// private, the run stops rather than working in a folder the user may still write.
void requirePrivateWhenElevated(System& system, WorkDir& workDir) {
  const std::string flaw = workDir.directory->privacyFlaw();
  if (flaw.empty() || system.elevation() == Elevation::none) return;
  try {
    workDir.directory->remove();
    workDir.directory.reset();
  } catch (const SystemError&) {
    // Empty and, once its marker goes, unmarked: no sweep takes it, and nothing in it can be misused.
  }
  system.releaseRunMarker(true);
  throw std::runtime_error("the working directory " + quotedPath(workDir.path) + " cannot be private: " + flaw +
                           "; an elevated run needs a local volume that keeps access lists");
}

}  // namespace

WorkDir createWorkDir(System& system) { return createWorkDir(system, system.temporaryDirectory()); }

WorkDir createWorkDir(System& system, const fs::path& base) {
  WorkDir workDir;
  workDir.parent = system.holdFolder(base);
  for (int attempt = 1;; ++attempt) {
    workDir.path = workDir.parent->path() / drawRandomName(kWorkDirNameModel, system);
    try {
      workDir.directory = createMarkedDirectory(system, *workDir.parent, workDir.path);
      break;
    } catch (const SystemError& error) {
      if (error.code() != kErrorAlreadyExists || attempt == kWorkDirNameAttempts) throw;
    }
  }
  requirePrivateWhenElevated(system, workDir);
  return workDir;
}

void removeWorkDir(WorkDir& workDir) {
  for (int attempt = 1; workDir.directory; ++attempt) {
    try {
      removeContents(*workDir.directory);
      workDir.directory->remove();
      workDir.directory.reset();
    } catch (const SystemError&) {
      if (attempt == kRemovalAttempts) throw;
      std::this_thread::sleep_for(kRemovalPause);
    }
  }
}

}  // namespace zipstart
