// The order of a solid stream's files: by extension, then by name, so that files of one kind lie
// together within the compressor's window.
#pragma once

#include <string>

namespace zipstart {

// The extension of an entry name's last part, ASCII letters in lower case: "dll" for
// "bin/A.DLL", empty for "README" and ".profile".
std::string solidExtension(const std::string& name);

// Whether `left` comes before `right`: by solidExtension in byte order, then by the whole name.
bool solidOrderBefore(const std::string& left, const std::string& right);

}  // namespace zipstart
