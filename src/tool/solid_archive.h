// Writing a payload folder in the solid layout (docs/solid-layout.md).
#pragma once

#include <boost/filesystem/path.hpp>
#include <cstdint>

#include "tool/folder_archive.h"
#include "tool/payload_files.h"

namespace zipstart {

// zstd's level 19 (with the larger match tables of solid_compressor.cpp): on a tree of Windows
// programs, level 22 took twice as long for 0.5 % less, with 256 MiB more memory per worker.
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
