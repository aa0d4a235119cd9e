// Creating a directory that only its owner, SYSTEM and the Administrators can open.
#pragma once

#include <windows.h>

#include <boost/filesystem/path.hpp>

namespace zipstart {

// The call that creates the directory: CreateDirectoryW, or a test's stand-in that records what
// reaches it (the runtime the tests use keeps no access lists to read back).
using CreateDirectoryCall = BOOL(WINAPI*)(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes);

// See System::createPrivateDirectory.
void createPrivateDirectory(const boost::filesystem::path& path, CreateDirectoryCall create = CreateDirectoryW);

}  // namespace zipstart
