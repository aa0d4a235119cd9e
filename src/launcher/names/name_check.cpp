/*
 * Checks the names of all entries against each other through keys that are equal when Windows
 * would use the same place. The first pass refuses unportable names and duplicates while it
 * collects the places taken and the folders needed; the second looks for files among those
 * folders.
 */
#include "launcher/names/name_check.h"

#include <map>
#include <string>

#include "launcher/names/entry_names.h"
#include "launcher/names/entry_path.h"
#include "launcher/names/name_fold.h"
#include "launcher/zip/damaged_payload.h"

namespace zipstart {

namespace {

// Every folder `key` lies in, below the working directory.
template <typename Visit>
void forEachFolderAbove(const std::string& key, Visit visit) {
  // For "a/b/c" this visits "a" and "a/b", but not the key itself.
  for (std::size_t slash = key.find('/'); slash != std::string::npos; slash = key.find('/', slash + 1))
    visit(key.substr(0, slash));
}

}  // namespace

std::string windowsPathKey(const std::string& name) {
  std::string key;
  for (const std::string& component : entryPathComponents(name)) key += (key.empty() ? "" : "/") + foldCase(component);
  return key;
}

void checkEntryNames(const std::vector<ZipEntry>& entries) {
  std::map<std::string, const ZipEntry*> places;
  std::map<std::string, const ZipEntry*> neededFolders;  // with an entry that needs each
  for (const ZipEntry& entry : entries) {
    const std::string problem = entryNameProblem(entry.name);
    if (!problem.empty()) throw damagedEntry(entry.name, problem);
    const std::string key = windowsPathKey(entry.name);
    // An existing key keeps its first entry, so the message can name the earlier one.
    const auto [place, isNew] = places.emplace(key, &entry);
    if (!isNew)
      throw damagedEntry(entry.name,
                         "Windows would write it to the same place as entry \"" + place->second->name + "\"");
    forEachFolderAbove(key, [&](const std::string& folder) { neededFolders.emplace(folder, &entry); });
  }
  // Needs the complete folder map, because the file "data" may be listed before or after
  // "data/a.txt".
  for (const auto& [key, entry] : places) {
    const auto needed = neededFolders.find(key);
    if (!entry->isDirectory && needed != neededFolders.end())
      throw damagedEntry(entry->name, "a file where entry \"" + needed->second->name + "\" needs a folder");
  }
}

}  // namespace zipstart
