// A whole file mapped read-only into memory, so that a large archive is checked in place.
#pragma once

#include <Poco/SharedMemory.h>
#include <boost/filesystem/path.hpp>
#include <cstddef>
#include <optional>

namespace zipstart {

class MappedFile {
 public:
  // Throws ToolError when `file` cannot be opened or mapped. An empty file maps to no bytes.
  explicit MappedFile(const boost::filesystem::path& file);

  const char* data() const { return mapping_ ? mapping_->begin() : nullptr; }
  std::size_t size() const { return size_; }

 private:
  std::optional<Poco::SharedMemory> mapping_;
  std::size_t size_ = 0;
};

}  // namespace zipstart
