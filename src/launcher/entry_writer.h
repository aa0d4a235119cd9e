// Writing one checked entry's data to its file.
#pragma once

#include <boost/filesystem/path.hpp>
#include <vector>

#include "launcher/zip/listing.h"

namespace zipstart {

// Writes checked entries to their files through one copy buffer, allocated once for all of them.
class EntryWriter {
 public:
  EntryWriter();

  // Creates the file `path` (its folder must exist) and writes into it the data of `entry`, read
  // from `data` (its `entry.compressedSize` bytes), inflated when deflated. Never writes more than
  // the entry's uncompressed size: throws DamagedPayload as soon as the data inflates to more, and
  // when it ends short or its CRC differs; Poco::Exception when the file cannot be created or the
  // data cannot be inflated; boost::filesystem::filesystem_error when writing fails (a full disk).
  // What was written stays for the caller's clean-up.
  void write(const char* data, const ZipEntry& entry, const boost::filesystem::path& path);

 private:
  std::vector<char> buffer_;
};

}  // namespace zipstart
