// A file created for writing that must not exist yet.
#pragma once

#include <boost/filesystem/path.hpp>
#include <cstddef>
#include <memory>
#include <string>

#include "launcher/seam/system.h"

namespace zipstart {

// Creates the file `name` in `folder`, relative to it and exclusively, so that nothing already there
// (an earlier entry, an alias Windows knows for it such as an 8.3 name, a link another program put
// there) is ever opened, followed or overwritten. `path` is where that is, for the reasons a
// failure gives. Not copyable; closes on destruction without reporting. Writes are unbuffered:
// callers hand over whole buffers.
class NewFile {
 public:
  // Throws AlreadyThere when `name` exists (as anything), SystemError when it cannot be created
  // for another reason.
  NewFile(HeldDirectory& folder, const std::wstring& name, boost::filesystem::path path);

  // Writes all `size` bytes; throws SystemError (a full disk) otherwise.
  void write(const char* data, std::size_t size);
  // Closes the file; throws SystemError when the system reports a failure to store it. The file
  // stays on disk either way.
  void close();

  struct AlreadyThere {};

 private:
  boost::filesystem::path path_;
  std::unique_ptr<CreatedFile> file_;
};

}  // namespace zipstart
