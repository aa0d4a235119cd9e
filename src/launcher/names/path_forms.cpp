/*
 * Converts absolute Windows paths between the plain and the extended-length form by text alone,
 * without asking the disk. extendedLengthPath tells a drive path from a share by its first
 * characters, splits the rest into components and joins them again with single backslashes.
 * plainPath only swaps or cuts the prefix. Both recognise prefixes through startsWith, which
 * ignores the case of ASCII letters.
 */
#include "launcher/names/path_forms.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace zipstart {

namespace {

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kExtendedSharePrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kPlainSharePrefix = L"\\\\";

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

wchar_t asciiUpperCase(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// Windows looks the prefix up among object names, whose case does not count: "\\?\unc\" works.
bool startsWith(const std::wstring& text, std::wstring_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](wchar_t a, wchar_t b) { return asciiUpperCase(a) == asciiUpperCase(b); });
}

// The names between separators in `text`, empty ones left out.
std::vector<std::wstring> componentsOf(const std::wstring& text) {
  std::vector<std::wstring> components;
  for (auto begin = text.begin(); begin != text.end();) {
    const auto end = std::find_if(begin, text.end(), isSeparator);
    if (end != begin) components.emplace_back(begin, end);
    // Steps over the separator just found; without one, end + 1 would run past the string.
    begin = end == text.end() ? end : end + 1;
  }
  return components;
}

bool isDotComponent(const std::wstring& component) { return component == L"." || component == L".."; }

}  // namespace

std::optional<std::wstring> extendedLengthPath(const std::wstring& path) {
  if (startsWith(path, kExtendedPrefix)) return path;
  std::wstring result;
  std::vector<std::wstring> components;
  // Three characters are needed to tell "C:\x" from the drive-relative "C:x". "C:/a//b" gives the
  // prefix with "C:" and the components a and b, joined below to "\\?\C:\a\b".
  if (path.size() >= 3 && isDriveLetter(path[0]) && path[1] == L':' && isSeparator(path[2])) {
    result = std::wstring(kExtendedPrefix) + path.substr(0, 2);
    components = componentsOf(path.substr(3));
  } else if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    // A share needs its server and its name; "\\.\" and "\\?\" (with a '/') name devices.
    result = kExtendedSharePrefix.substr(0, kExtendedSharePrefix.size() - 1);
    components = componentsOf(path.substr(kPlainSharePrefix.size()));
    // Only "?" needs a test here: the "." of "\\.\" is refused by the dot check below.
    if (components.size() < 2 || components.front() == L"?") return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (std::any_of(components.begin(), components.end(), isDotComponent)) return std::nullopt;
  // Each component brings its own backslash, which is why the share prefix is taken without its
  // last one.
  for (const std::wstring& component : components) result += L'\\' + component;
  // Only a drive's root arrives here without components, as a share has at least two.
  if (components.empty()) result += L'\\';
  return result;
}

std::wstring plainPath(const std::wstring& path) {
  // Tested first because it begins with kExtendedPrefix: cutting only that would turn
  // "\\?\UNC\s\x" into the relative "UNC\s\x".
  if (startsWith(path, kExtendedSharePrefix))
    return std::wstring(kPlainSharePrefix) + path.substr(kExtendedSharePrefix.size());
  if (startsWith(path, kExtendedPrefix)) return path.substr(kExtendedPrefix.size());
  return path;
}

}  // namespace zipstart
