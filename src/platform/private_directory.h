// Creating the run's working directory, which only its owner, SYSTEM and the Administrators can
// open, and holding it until it is removed.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "launcher/seam/system.h"
#include "platform/held_folder.h"
#include "platform/relative_open.h"

namespace zipstart {

// See System::createPrivateDirectory: creates `name` in `parent`, opened in the same call that
// creates it. `parent` must outlive the result. `create` is the native create call or a test's
// stand-in.
std::unique_ptr<PrivateDirectory> createPrivateDirectory(const WindowsHeldFolder& parent, const std::wstring& name,
                                                         NativeCreateCall create = NtCreateFile);

}  // namespace zipstart
