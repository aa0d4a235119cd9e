// How an entry's name splits into components, and where the entry lands below the working
// directory.
#pragma once

#include <boost/filesystem/path.hpp>
#include <string>
#include <vector>

namespace zipstart {

// `name` split at every '/' and '\'; a leading, doubled or trailing separator gives an empty
// component.
std::vector<std::string> splitEntryName(const std::string& name);

// The components that name a folder or file: those of splitEntryName without "." and empty ones.
std::vector<std::string> entryPathComponents(const std::string& name);

// The components as a relative path, each converted from UTF-8 through the path library's facet
// (which throws on ill-formed UTF-8) and joined by the system's separator; "./" is the empty path.
// Only a name that passed isPortableEntryName is sure to stay below the folder it is joined to.
boost::filesystem::path entryPath(const std::string& name);

}  // namespace zipstart
