#include "entry_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace zipstart {

namespace {

bool isReservedDeviceName(std::string component) {
  // A device name stays a device with any extension ("NUL.txt").
  component = component.substr(0, component.find('.'));
  std::transform(component.begin(), component.end(), component.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  static const std::array<const char*, 4> plain = {"CON", "PRN", "AUX", "NUL"};
  if (std::find_if(plain.begin(), plain.end(), [&](const char* reserved) { return component == reserved; }) !=
      plain.end())
    return true;
  return component.size() == 4 && (component.compare(0, 3, "COM") == 0 || component.compare(0, 3, "LPT") == 0) &&
         component[3] >= '1' && component[3] <= '9';
}

bool isPortableComponent(const std::string& component) {
  if (component.empty() || component.back() == '.' || component.back() == ' ') return false;
  const bool forbiddenChar = std::any_of(component.begin(), component.end(), [](unsigned char c) {
    return c < 0x20 || c == 0x7F || std::strchr("<>:\"|?*", c) != nullptr;
  });
  return !forbiddenChar && !isReservedDeviceName(component);
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

bool isPortableEntryName(const std::string& name) {
  std::size_t begin = 0;
  while (begin < name.size()) {
    const auto end = std::find_if(name.begin() + begin, name.end(), isSeparator) - name.begin();
    const bool trailingSeparator = static_cast<std::size_t>(end) + 1 == name.size();
    if (!isPortableComponent(name.substr(begin, end - begin))) return false;
    if (trailingSeparator) return true;
    begin = end + 1;
  }
  return !name.empty() && !isSeparator(name.back());
}

}  // namespace zipstart
