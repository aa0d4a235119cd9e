/*
 * Tests containment as a plain prefix comparison, after both paths have been brought to the same
 * spelling.
 */
#include "launcher/names/inside_folder.h"

#include "launcher/names/name_fold.h"
#include "launcher/names/path_forms.h"

namespace zipstart {

namespace {

bool startsWith(const std::wstring& text, const std::wstring& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// `path` with one spelling per name: no extended-length prefix, upper case, backslashes.
std::wstring comparable(const std::wstring& original) {
  std::wstring path = plainPath(original);
  for (wchar_t& unit : path) {
    if (unit == L'/') unit = L'\\';
    const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
    if (!surrogate) unit = static_cast<wchar_t>(simpleUpperCase(static_cast<char32_t>(unit)));
  }
  return path;
}

}  // namespace

bool liesInside(const std::wstring& file, const std::wstring& folder) {
  std::wstring prefix = comparable(folder);
  // An empty folder would otherwise turn into the prefix "\" and match any path that starts with a
  // separator.
  if (prefix.empty()) return false;
  // The closing separator keeps "C:\App" from containing "C:\Application\x". The folder itself is
  // not inside either, since the path must be longer than the prefix.
  if (prefix.back() != L'\\') prefix += L'\\';
  const std::wstring path = comparable(file);
  return path.size() > prefix.size() && startsWith(path, prefix);
}

}  // namespace zipstart
