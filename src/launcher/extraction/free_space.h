// Whether the payload can fit where it is to be extracted.
#pragma once

#include <boost/filesystem/path.hpp>
#include <cstdint>

namespace zipstart {

// Throws boost::filesystem::filesystem_error (no space on device) when the volume holding
// `directory` has fewer than `bytes` bytes available to this process, or when the query fails.
// Passing is no promise: files also take whole clusters and folder records, and other programs
// write too; the extraction still stops with an error when the volume fills up.
void requireFreeSpace(const boost::filesystem::path& directory, std::uint64_t bytes);

}  // namespace zipstart
