// Paths in the forms Windows gives them back in.
#pragma once

#include <string>

namespace zipstart {

// The longest path Windows handles, in UTF-16 units with the terminating NUL.
inline constexpr unsigned kLongestPath = 32768;

// `path` made absolute (against the current directory) and normalised as Windows does: '/' as
// '\', "." and ".." resolved, trailing dots and spaces of names dropped; `path` itself when that
// fails.
std::wstring fullPathOf(const std::wstring& path);

// `path` with every 8.3 short name replaced by the long one, as process image names and most
// system calls give it; `path` itself when it has none or cannot be read.
std::wstring longPathOf(const std::wstring& path);

// The final path of what `object` holds open, in long form with the "\\?\" prefix
// ("\\?\UNC\server\share\..." for one on a network share); empty when the system does not name it.
std::wstring finalPathOfHandle(void* object);

// Whether what `object` holds open lies on a network share (or cannot be named, which counts the
// same: the stricter answer).
bool isOnNetworkShare(void* object);

// The path `path` resolves to through every link and junction on the way, in long form with the
// "\\?\" prefix; empty when it cannot be opened or named.
std::wstring finalPathOf(const std::wstring& path);

}  // namespace zipstart
