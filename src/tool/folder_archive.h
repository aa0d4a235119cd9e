// Zipping a payload folder the same way on every machine.
#pragma once

#include <Poco/DateTime.h>

#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <functional>

namespace zipstart {

// Called after each file with the bytes read so far and the total to read.
using ProgressReport = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Writes `folder`'s files and empty subfolders to a new ZIP file `archive`: entries in byte order
// of their UTF-8 names, all with `timestamp` (seconds since 1970, UTC; clamped to the ZIP range
// starting 1980), deflated unless deflate does not shrink the file, then stored. Files are
// streamed, never read whole. Throws ToolError for a folder that does not exist or holds
// something other than files and folders (after following links); on any failure `archive` may
// be left partly written for the caller to remove.
void zipFolder(const boost::filesystem::path& folder, const boost::filesystem::path& archive, std::int64_t timestamp,
               const ProgressReport& progress);

// The time every entry carries for `timestamp` (seconds since 1970, UTC), clamped to the ZIP range
// starting 1980.
Poco::DateTime entryTime(std::int64_t timestamp);

// The time stamp for packed entries: SOURCE_DATE_EPOCH when it is a number, else 1980-01-01.
std::int64_t packTimestamp();

}  // namespace zipstart
