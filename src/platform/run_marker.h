// The run marker's file on disk (see System::createRunMarker).
#pragma once

#include <windows.h>

#include <boost/filesystem/path.hpp>
#include <string>

#include "platform/owned_handle.h"

namespace zipstart {

// Creates `path` exclusively with the private access list and writes `text` to it. The handle it
// returns may delete the file and shares nothing but reading, so that no one can rename, delete or
// claim the file while it, or a duplicate of it, is open. Throws SystemError (kErrorAlreadyExists
// when the name is taken by anything, a link included); a failure leaves no file.
OwnedHandle createRunMarkerFile(const boost::filesystem::path& path, const std::string& text);

// Deletes the file that `marker` holds open, once its last handle is closed; false when it cannot.
bool deleteOnClose(HANDLE marker);

}  // namespace zipstart
