// Which archive entry names can be written on Windows under exactly that name.
#pragma once

#include <string>

namespace zipstart {

// True when `name` is well-formed UTF-8 and every component of it (split at '/' and '\') is a
// file name that Windows stores unchanged and inside the folder it is given: no drive or stream
// colon, no reserved device name (see device_names.h), no trailing dot or space, no "..", no
// control or wildcard character, and no empty component except after one trailing '/' (the
// marker of a folder entry). "." components are accepted ("./setup.exe", "./", "a/./b": they
// neither climb nor change where a file lands) except as a file's last component.
bool isPortableEntryName(const std::string& name);

// Why `name` is not portable, for a refusal ("its name is not valid UTF-8, ...", "Windows cannot
// write it under this name: "CON" is a device name"); empty when it is.
std::string entryNameProblem(const std::string& name);

}  // namespace zipstart
