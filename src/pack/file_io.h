// Files read at arbitrary offsets without holding them in memory (headers and small resources
// are read into buffers, large ones copied to an output stream a chunk at a time), and the checks
// and padding of the streams the packer writes.
#pragma once

#include <Poco/FileStream.h>
#include <boost/filesystem/path.hpp>
#include <cstddef>
#include <cstdint>
#include <ostream>

#include "pack/little_endian.h"

namespace zipstart {

// How much of a file is held in memory at once while it is copied or summed.
inline constexpr std::size_t kChunkSize = 64 * 1024;

class InputFile {
 public:
  // Opens `path` and takes its size. Throws FileAccessError when it cannot be opened.
  explicit InputFile(const boost::filesystem::path& path);

  const boost::filesystem::path& path() const { return path_; }
  std::uint64_t size() const { return size_; }

  // Exactly `size` bytes from `offset`. Throws FileAccessError when the file has fewer.
  Bytes read(std::uint64_t offset, std::size_t size);

  // Writes `size` bytes from `offset` to `out`. Throws FileAccessError when the file has fewer.
  // Stops early when `out` fails, which the caller checks (see checkWritten).
  void copyTo(std::ostream& out, std::uint64_t offset, std::uint64_t size);

 private:
  void seek(std::uint64_t offset);
  void readInto(std::uint8_t* buffer, std::size_t size);

  boost::filesystem::path path_;
  Poco::FileInputStream stream_;
  std::uint64_t size_ = 0;
};

// Opens `stream` on `path` with `mode` (binary is added). The name goes to the system as UTF-8,
// wide on Windows, so that names in any script open there too. Throws FileAccessError.
void openFile(Poco::FileIOS& stream, const boost::filesystem::path& path, std::ios::openmode mode);

// Throws FileAccessError naming `path` when `out` has failed.
void checkWritten(const std::ostream& out, const boost::filesystem::path& path);

// Writes `count` zero bytes, as padding up to an alignment.
void writeZeros(std::ostream& out, std::uint64_t count);

}  // namespace zipstart
