// Writing a payload folder in the solid layout (docs/solid-layout.md).
#pragma once

#include <boost/filesystem/path.hpp>
#include <cstdint>

#include "tool/folder_archive.h"
#include "tool/payload_files.h"

namespace zipstart {

// zstd's level 19: the strongest before the "ultra" levels, which took 3.7 times as long for 1.6 %
// less on a tree of Windows programs and need several times the memory per worker.
inline constexpr int kSolidDefaultLevel = 19;

// Writes `listing` to a new ZIP file `archive`: every file with data as a slice of one zstd frame
// (zstd's `level`, a long window of at most 128 MiB, the files by extension and then name, on
// packThreads() workers, or two at most in a 32-bit packer), empty files and folders as stored
// entries; every entry dated `timestamp` (seconds since 1970, UTC). The frame goes to a scratch
// file beside `archive` first, which is removed on every way out. Calls `progress` after each
// file. Throws ToolError when a file cannot be read or changes while it is read, or zstd fails
// (out of memory); `archive` may then be left partly written for the caller to remove.
void writeSolidArchive(const FolderListing& listing, const boost::filesystem::path& archive, std::int64_t timestamp,
                       int level, const ProgressReport& progress);

}  // namespace zipstart
