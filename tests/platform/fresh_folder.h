// A folder of its own for one platform test.
#pragma once

#include <boost/filesystem/operations.hpp>

// platform-temp/`name` below the current directory, empty.
inline boost::filesystem::path freshFolder(const char* name) {
  const boost::filesystem::path folder = boost::filesystem::current_path() / "platform-temp" / name;
  boost::filesystem::remove_all(folder);
  boost::filesystem::create_directories(folder);
  return folder;
}
