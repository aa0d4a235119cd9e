// A payload folder's files as pack reads them, on every machine the same.
#pragma once

#include <Poco/FileStream.h>

#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tool/tool_error.h"

namespace zipstart {

struct FolderEntry {
  boost::filesystem::path path;
  bool isDirectory;
  std::uint64_t size;
};

// Entry name (UTF-8, '/'-separated, folders ending in '/') to what it is, in byte order. Folders
// are listed only when empty: the others are implied by their files.
using FolderListing = std::map<std::string, FolderEntry>;

// Throws ToolError for a folder that does not exist or holds something other than files and
// folders (after following links to files), or a link to a folder.
FolderListing listFolder(const boost::filesystem::path& folder);

// Poco's file streams take UTF-8 names on every platform; the standard library's narrow names
// would go through Windows' ANSI code page, which cannot name every file. Throw ToolError naming
// the file.
std::unique_ptr<Poco::FileInputStream> openToRead(const boost::filesystem::path& file);
std::unique_ptr<Poco::FileOutputStream> openToWrite(const boost::filesystem::path& file);

// The refusal of a file whose size changed while pack read it, named by its entry name.
ToolError changedWhilePacked(const std::string& name);

// Hands `take` the file's `entry.size` bytes in pieces of `piece`'s size (the last one shorter),
// with `last` set on the final one. Throws ToolError when the file holds fewer or more bytes.
void readPieces(const std::string& name, const FolderEntry& entry, std::vector<char>& piece,
                const std::function<void(const char*, std::size_t, bool)>& take);

}  // namespace zipstart
