// Paths that Windows opens as something other than a file on a volume: a device, a pipe.
#pragma once

#include <string>

namespace zipstart {

// True when `path` names, by its form alone, a device or a pipe rather than a file on a volume, or
// may do so: any path in the device namespace ("\\.\", which also reaches files, "\??\") or an
// extended-length path that is not a drive's or a share's ("\\?\pipe\x", "\\?\GLOBALROOT\..."), a
// share's pipe or mailslot ("\\server\pipe\x", "\\?\UNC\server\pipe\x"), and a last component
// that Windows takes for a device ("C:\logs\NUL", "COM1.log"). Either separator. A path that
// passes can still reach one through a link or a drive letter defined as one: only opening it
// tells for sure.
bool isDeviceOrPipePath(const std::wstring& path);

}  // namespace zipstart
