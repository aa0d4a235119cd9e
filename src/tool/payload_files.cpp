#include "tool/payload_files.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <boost/filesystem/operations.hpp>

#include "tool/tool_error.h"

namespace zipstart {

namespace fs = boost::filesystem;

FolderListing listFolder(const fs::path& folder) {
  if (!fs::is_directory(folder)) throw ToolError("payload folder not found: " + folder.string());
  FolderListing listing;
  for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
    const fs::path& path = it->path();
    const std::string name = path.lexically_relative(folder).generic_string();
    if (fs::is_regular_file(path)) {
      listing[name] = {path, false, fs::file_size(path)};
    } else if (fs::is_directory(path)) {
      if (it->symlink_status().type() == fs::symlink_file)
        throw ToolError("the payload holds a link to a folder, which cannot be packed: " + name);
      if (fs::is_empty(path)) listing[name + "/"] = {path, true, 0};
    } else {
      throw ToolError("the payload holds something that is neither a file nor a folder: " + name);
    }
  }
  return listing;
}

std::unique_ptr<Poco::FileInputStream> openToRead(const fs::path& file) {
  try {
    return std::make_unique<Poco::FileInputStream>(file.string(), std::ios::in | std::ios::binary);
  } catch (const Poco::Exception& error) {
    throw ToolError("cannot read " + file.string() + ": " + error.displayText());
  }
}

std::unique_ptr<Poco::FileOutputStream> openToWrite(const fs::path& file) {
  try {
    return std::make_unique<Poco::FileOutputStream>(file.string(), std::ios::out | std::ios::binary | std::ios::trunc);
  } catch (const Poco::Exception& error) {
    throw ToolError("cannot write " + file.string() + ": " + error.displayText());
  }
}

ToolError changedWhilePacked(const std::string& name) {
  return ToolError("the payload's file " + name + " changed while it was being packed");
}

void readPieces(const std::string& name, const FolderEntry& entry, std::vector<char>& piece,
                const std::function<void(const char*, std::size_t, bool)>& take) {
  const std::unique_ptr<Poco::FileInputStream> in = openToRead(entry.path);
  for (std::uint64_t done = 0; done < entry.size;) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), entry.size - done));
    in->read(piece.data(), static_cast<std::streamsize>(count));
    if (static_cast<std::size_t>(in->gcount()) != count) throw changedWhilePacked(name);
    done += count;
    take(piece.data(), count, done == entry.size);
  }
  if (in->peek() != std::char_traits<char>::eof()) throw changedWhilePacked(name);
}

}  // namespace zipstart
