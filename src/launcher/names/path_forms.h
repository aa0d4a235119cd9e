// The two forms in which Windows takes an absolute path. The plain one ("C:\Temp\x",
// "\\server\share\x") Windows normalises ('/' as '\', "." and ".." resolved, trailing dots and
// spaces dropped) and, in a program that has not opted in to more, limits to kPlainPathLimit
// characters. The extended-length one ("\\?\C:\Temp\x", "\\?\UNC\server\share\x") it takes as it
// is, up to about 32,767 characters: only '\' separates, and "." or ".." are names like any other.
// Pure text functions, the same on every system.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zipstart {

// The longest plain path, in UTF-16 units: MAX_PATH less the terminating NUL.
inline constexpr std::size_t kPlainPathLimit = 259;

// The longest current directory a started program can be given, in UTF-16 units: Windows keeps it
// with a trailing '\' and a NUL in MAX_PATH units, whatever form it is handed in.
inline constexpr std::size_t kCurrentDirectoryLimit = 258;

// `path` (absolute: "C:\..." or "\\server\share\...", either separator) in extended-length form,
// '/' turned into '\', each run of separators into one and a trailing one dropped (but a drive's
// root keeps its '\'). A path in that form already comes back unchanged. Nothing for what that
// form cannot carry faithfully: a relative path ("x", "C:x", "\x"), a device path ("\\.\"), and a
// path with a "." or ".." component, which Windows would have resolved. Resolve those first.
std::optional<std::wstring> extendedLengthPath(const std::wstring& path);

// `path` without the extended-length prefix ("\\?\C:\x" gives "C:\x", "\\?\UNC\s\x" gives
// "\\s\x"); any other path unchanged. What people read, and what the plain-form calls take.
std::wstring plainPath(const std::wstring& path);

}  // namespace zipstart
