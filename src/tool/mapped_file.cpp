/*
 * Maps a file on construction, after checking its size, and turns file system and Poco errors into
 * a ToolError that names the file.
 */
#include "tool/mapped_file.h"

#include <Poco/Exception.h>
#include <Poco/File.h>
#include <boost/filesystem/operations.hpp>
#include <limits>

#include "tool/tool_error.h"

namespace zipstart {

MappedFile::MappedFile(const boost::filesystem::path& file) {
  try {
    const std::uintmax_t size = boost::filesystem::file_size(file);
    if (size > std::numeric_limits<std::size_t>::max()) throw ToolError("too large to read: " + file.string());
    size_ = static_cast<std::size_t>(size);
    // Zero bytes cannot be mapped, so an empty file leaves data() null and size() 0.
    if (size_ > 0) mapping_.emplace(Poco::File(file.string()), Poco::SharedMemory::AM_READ);
  } catch (const boost::filesystem::filesystem_error& error) {
    throw ToolError("cannot read " + file.string() + ": " + error.code().message());
  } catch (const Poco::Exception& error) {
    throw ToolError("cannot read " + file.string() + ": " + error.displayText());
  }
}

}  // namespace zipstart
