// Whether a Windows path lies inside a folder, compared as Windows compares names.
#pragma once

#include <string>

namespace zipstart {

// True when the file `file` lies somewhere below `folder` (both absolute Windows paths, UTF-16).
// Letter case is ignored one UTF-16 unit at a time, as NTFS does (see simpleUpperCase); '/' counts
// as '\'; the "\\?\" and "\\?\UNC\" prefixes are ignored; a trailing separator on `folder` changes
// nothing. No path is resolved: short names, links and "." or ".." components compare as they are.
bool liesInside(const std::wstring& file, const std::wstring& folder);

}  // namespace zipstart
