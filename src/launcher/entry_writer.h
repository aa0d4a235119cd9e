// Writing one checked entry's data to its file.
#pragma once

#include <boost/filesystem/path.hpp>

#include "zip_structure.h"

namespace zipstart {

// Creates the file `path` (its folder must exist) and writes into it the data of `entry`, read from
// `data` (its `entry.compressedSize` bytes), inflated when deflated. Never writes more than the
// entry's uncompressed size: throws DamagedPayload as soon as the data inflates to more, and when
// it ends short or its CRC differs; Poco::Exception when the file cannot be created or the data
// cannot be inflated; boost::filesystem::filesystem_error when writing fails (a full disk). What
// was written stays for the caller's clean-up.
void writeEntryData(const char* data, const ZipEntry& entry, const boost::filesystem::path& path);

}  // namespace zipstart
