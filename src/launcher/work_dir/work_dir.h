// The launcher's private working directory under the user's temporary directory.
#pragma once

#include <boost/filesystem/path.hpp>
#include <chrono>
#include <memory>
#include <string>

#include "launcher/seam/system.h"

namespace zipstart {

// The model of the working directory's name: every '%' becomes a random lower-case hex digit.
inline constexpr const char* kWorkDirNameModel = "%%%%-%%%%-%%%%-%%%%";

// How many names are drawn before giving up because every one of them already existed.
inline constexpr int kWorkDirNameAttempts = 16;

// The run marker of working directory "<name>" is the file "<name>" + kRunMarkerSuffix beside it,
// holding exactly kRunMarkerText. It lies beside rather than inside, so the setup never sees it.
inline constexpr const wchar_t* kRunMarkerSuffix = L".zipstart-run";
inline constexpr const char* kRunMarkerText = "zipstart run marker\n";

// True when `name` could have been drawn from kWorkDirNameModel.
bool isWorkDirName(const std::wstring& name);

// `model` with every '%' replaced by a lower-case hex digit drawn from `system`'s random source.
// Random, not unique: uniqueness comes from creating the directory exclusively.
std::string drawRandomName(const std::string& model, System& system);

// The run's working directory, held from its creation until it is removed.
struct WorkDir {
  std::unique_ptr<HeldFolder> parent;           // the folder it lies in, held for the whole run
  std::unique_ptr<PrivateDirectory> directory;  // null once removed
  boost::filesystem::path path;                 // the parent's final path and the drawn name
};

// Holds the folder `base` (absolute, as the seam gives the temporary directory) and creates in it a
// new, private, randomly named directory, its run marker first (held by `system` until released);
// never reuses an existing name. Throws SystemError (a name taken kWorkDirNameAttempts times over
// gives kErrorAlreadyExists); std::runtime_error, naming the flaw, when the run is elevated and the
// directory cannot be private (PrivateDirectory::privacyFlaw). A failure creates nothing.
WorkDir createWorkDir(System& system, const boost::filesystem::path& base);

// The same in the system's temporary directory.
WorkDir createWorkDir(System& system);

// The run marker of the working directory `workDir`.
boost::filesystem::path runMarkerOf(const boost::filesystem::path& workDir);

// How often, and how far apart, the removal is tried: a file can stay held for a moment after the
// program that used it ended (an on-access scanner, a helper closing its last handle).
inline constexpr int kRemovalAttempts = 10;
inline constexpr std::chrono::milliseconds kRemovalPause{300};

// Removes the working directory and everything below it through its handle (tree_removal.h) and
// lets go of it. An attempt stops at the first entry it cannot delete; the removal is tried
// kRemovalAttempts times, kRemovalPause apart, and then throws SystemError, leaving that entry and
// the rest on disk.
void removeWorkDir(WorkDir& workDir);

}  // namespace zipstart
