// Locating the program to start inside the extracted tree, and its command line.
#pragma once

#include <boost/filesystem/path.hpp>
#include <optional>
#include <string>

namespace zipstart {

// `workDir` joined with `name` (UTF-8, converted through the path library's facet). Nothing when
// nothing exists there; anything that exists counts, a directory too. Throws
// boost::system::system_error when `name` is not well-formed UTF-8, and
// boost::filesystem::filesystem_error when the status query fails for another reason.
std::optional<boost::filesystem::path> findTarget(const boost::filesystem::path& workDir, const std::string& name);

// The quoted target path, then, when `arguments` is not empty, one space and the arguments
// converted from UTF-8 with ill-formed sequences dropped. Nothing is escaped or split.
std::wstring buildCommandLine(const boost::filesystem::path& targetPath, const std::string& arguments);

}  // namespace zipstart
