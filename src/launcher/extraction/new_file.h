// A file created for writing that must not exist yet.
#pragma once

#include <boost/filesystem/path.hpp>
#include <cstddef>

namespace zipstart {

// Creates `path` exclusively, so that nothing already there (an earlier entry, an alias Windows
// knows for it such as an 8.3 name) is ever opened or overwritten. Not copyable; closes on
// destruction without reporting. Writes are unbuffered: callers hand over whole buffers.
class NewFile {
 public:
  // Throws AlreadyThere when `path` exists (as anything), boost::filesystem::filesystem_error
  // when it cannot be created for another reason.
  explicit NewFile(const boost::filesystem::path& path);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Writes all `size` bytes; throws boost::filesystem::filesystem_error (a full disk) otherwise.
  void write(const char* data, std::size_t size);
  // Closes the file; throws boost::filesystem::filesystem_error when the system reports a failure
  // to store it. The file stays on disk either way.
  void close();

  struct AlreadyThere {};

 private:
  boost::filesystem::path path_;
  int descriptor_;
};

}  // namespace zipstart
