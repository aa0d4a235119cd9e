/*
 * Recognises device names by cutting a component down to its upper-case base name and comparing
 * that with fixed lists, one of whole names and one of prefixes that need a single digit.
 */
#include "launcher/names/device_names.h"

#include <algorithm>
#include <array>

namespace zipstart {

namespace {

const std::array<std::string, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
const std::array<std::string, 2> kNumberedDevices = {"COM", "LPT"};
// Superscript one, two and three in UTF-8.
const std::array<std::string, 3> kSuperscriptDigits = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};

std::string upperAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  return text;
}

// A superscript digit takes two bytes in UTF-8, hence the separate comparison. "10" matches
// neither form, so COM10 is an ordinary name.
bool isDeviceDigit(const std::string& text) {
  if (text.size() == 1) return text[0] >= '0' && text[0] <= '9';
  return std::find(kSuperscriptDigits.begin(), kSuperscriptDigits.end(), text) != kSuperscriptDigits.end();
}

bool isNumberedDevice(const std::string& base) {
  return std::any_of(kNumberedDevices.begin(), kNumberedDevices.end(), [&](const std::string& device) {
    return base.compare(0, device.size(), device) == 0 && isDeviceDigit(base.substr(device.size()));
  });
}

}  // namespace

bool isReservedDeviceName(const std::string& component) {
  std::string base = component.substr(0, component.find('.'));
  // For a base of spaces only, npos + 1 wraps to 0 and everything is erased. "CON .txt" becomes
  // "CON ", then "CON".
  base.erase(base.find_last_not_of(' ') + 1);
  base = upperAscii(base);
  return std::find(kDevices.begin(), kDevices.end(), base) != kDevices.end() || isNumberedDevice(base);
}

}  // namespace zipstart
