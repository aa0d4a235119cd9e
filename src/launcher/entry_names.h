// Which archive entry names can be written on Windows under exactly that name.
#pragma once

#include <string>

namespace zipstart {

// True when every component of `name` (split at '/' and '\') is a file name that Windows stores
// unchanged and inside the folder it is given: no drive or stream colon, no reserved device name
// (CON, NUL, COM1, ... also with an extension), no trailing dot or space, no "." or "..", no
// control or wildcard character, and no empty component except one trailing separator (the
// marker of a directory entry). The name is UTF-8; only its ASCII bytes are examined.
bool isPortableEntryName(const std::string& name);

}  // namespace zipstart
