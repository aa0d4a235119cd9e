// The launcher's private working directory under the user's temporary directory.
#pragma once

#include <boost/filesystem/path.hpp>
#include <chrono>
#include <string>

#include "launcher/system.h"

namespace zipstart {

// The model of the working directory's name: every '%' becomes a random lower-case hex digit.
inline constexpr const char* kWorkDirNameModel = "%%%%-%%%%-%%%%-%%%%";

// How many names are drawn before giving up because every one of them already existed.
inline constexpr int kWorkDirNameAttempts = 16;

// `model` with every '%' replaced by a lower-case hex digit drawn from `system`'s random source.
// Random, not unique: uniqueness comes from creating the directory exclusively.
std::string drawRandomName(const std::string& model, System& system);

// Creates a new, private, randomly named directory in the system's temporary directory and
// returns its absolute path; never reuses an existing one. Throws SystemError (a name taken
// kWorkDirNameAttempts times over gives kErrorAlreadyExists); a failure creates nothing.
boost::filesystem::path createWorkDir(System& system);

// How often, and how far apart, the removal is tried: a file can stay held for a moment after the
// program that used it ended (an on-access scanner, a helper closing its last handle).
inline constexpr int kRemovalAttempts = 10;
inline constexpr std::chrono::milliseconds kRemovalPause{300};

// Removes `workDir` and everything below it, its files on several threads (file_threads.h); links
// inside are removed as links, never followed.
// An attempt stops at the first entry it cannot delete; the removal is tried kRemovalAttempts
// times, kRemovalPause apart, and then throws, leaving that entry and the rest on disk.
void removeWorkDir(const boost::filesystem::path& workDir);

}  // namespace zipstart
