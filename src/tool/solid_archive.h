// Writing a payload folder in the solid layout (docs/solid-layout.md).
#pragma once

#include <Poco/DateTime.h>

#include <boost/filesystem/path.hpp>

#include "tool/folder_archive.h"
#include "tool/payload_files.h"

namespace zipstart {

// zstd's level 19: the strongest before the "ultra" levels, whose memory per worker a 32-bit
// packer cannot give several workers.
inline constexpr int kSolidDefaultLevel = 19;

// How many workers zstd gets: every core, or ZIPSTART_PACK_THREADS when it is a number of at
// least 1 (for tests that compare the bytes across counts). Fewer in a 32-bit packer, whose
// address space holds only a few of the compressor's windows.
unsigned packWorkers();

struct SolidSettings {
  int level;         // zstd's compression level, 1 to 22
  unsigned workers;  // zstd's worker threads, at least 1; the bytes do not depend on it
};

// Writes `listing` to a new ZIP file `archive`: every file with data as a slice of one zstd frame
// (level `settings.level`, a long window of at most 128 MiB, the files by extension and then
// name), empty files and folders as entries of their own; every entry carries `time`. Calls
// `progress` after each file. Throws ToolError when a file cannot be read or changed size while
// it was read, or zstd fails (out of memory); `archive` may then be left partly written for the
// caller to remove.
void writeSolidArchive(const FolderListing& listing, const boost::filesystem::path& archive, const Poco::DateTime& time,
                       const SolidSettings& settings, const ProgressReport& progress);

}  // namespace zipstart
