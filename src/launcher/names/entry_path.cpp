/*
 * Cuts entry names at either kind of slash and builds relative paths from the parts. The split
 * keeps empty components so that callers can refuse them; the path functions drop them along with
 * ".".
 */
#include "launcher/names/entry_path.h"

#include <algorithm>

namespace zipstart {

std::vector<std::string> splitEntryName(const std::string& name) {
  const auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
  std::vector<std::string> components;
  auto begin = name.begin();
  for (;;) {
    const auto end = std::find_if(begin, name.end(), isSeparator);
    // Added before the end test, so "a/" gives "a" and "", and an empty name gives one empty
    // component, never an empty list.
    components.emplace_back(begin, end);
    if (end == name.end()) return components;
    begin = end + 1;
  }
}

std::vector<std::string> entryPathComponents(const std::string& name) {
  std::vector<std::string> components = splitEntryName(name);
  components.erase(std::remove_if(components.begin(), components.end(),
                                  [](const std::string& component) { return component.empty() || component == "."; }),
                   components.end());
  return components;
}

boost::filesystem::path entryPath(const std::string& name) {
  boost::filesystem::path path;
  for (const std::string& component : entryPathComponents(name)) path /= boost::filesystem::path(component);
  return path;
}

}  // namespace zipstart
