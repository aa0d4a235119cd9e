#include "launcher/names/entry_names.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "launcher/names/device_names.h"
#include "launcher/names/entry_path.h"
#include "launcher/names/utf8.h"
#include "launcher/zip/format.h"

namespace zipstart {

namespace {

constexpr char kForbiddenCharacters[] = "<>:\"|?*";
constexpr unsigned char kFirstPrintable = 0x20, kDelete = 0x7F;

bool isForbiddenCharacter(unsigned char c) {
  return c < kFirstPrintable || c == kDelete || std::strchr(kForbiddenCharacters, c) != nullptr;
}

bool isPortableComponent(const std::string& component) {
  if (component == ".") return true;
  if (component.empty() || component == ".." || component.back() == '.' || component.back() == ' ') return false;
  return std::none_of(component.begin(), component.end(), isForbiddenCharacter) && !isReservedDeviceName(component);
}

}  // namespace

bool isPortableEntryName(const std::string& name) {
  if (!isWellFormedUtf8(name)) return false;
  std::vector<std::string> parts = splitEntryName(name);
  const bool isFolder = !name.empty() && name.back() == zip::kFolderMarker;
  if (isFolder) parts.pop_back();
  if (parts.empty() || (!isFolder && parts.back() == ".")) return false;
  return std::all_of(parts.begin(), parts.end(), isPortableComponent);
}

}  // namespace zipstart
