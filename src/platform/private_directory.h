// Creating a directory that only its owner, SYSTEM and the Administrators can open.
#pragma once

#include <boost/filesystem/path.hpp>

namespace zipstart {

// See System::createPrivateDirectory.
void createPrivateDirectory(const boost::filesystem::path& path);

}  // namespace zipstart
