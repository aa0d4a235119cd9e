// Zipping a payload folder the same way on every machine.
#pragma once

#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <functional>

#include "tool/compression.h"

namespace zipstart {

// Called after each file with the bytes read so far and the total to read.
using ProgressReport = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Writes `folder`'s files and empty subfolders to a new ZIP file `archive`: entries in byte order
// of their UTF-8 names, all with `timestamp` (seconds since 1970, UTC; clamped to the ZIP range
// starting 1980), each file compressed with `compression` unless that does not shrink it, then
// stored. The files are compressed on packThreads() threads, each file read in pieces, never
// whole; the archive holds the same bytes whatever the number of threads. Memory: the compressed
// data of files of at most 256 MiB in all (or of one larger file) waiting for their turn. Throws ToolError for a folder
// that does not exist or holds something other than files and folders (after following links), or a file that changes
// while it is read; on any failure `archive` may be left partly written for the caller to remove.
void zipFolder(const boost::filesystem::path& folder, const boost::filesystem::path& archive, std::int64_t timestamp,
               const CompressionChoice& compression, const ProgressReport& progress);

// The time stamp for packed entries: SOURCE_DATE_EPOCH when it is a number, else 1980-01-01.
std::int64_t packTimestamp();

}  // namespace zipstart
