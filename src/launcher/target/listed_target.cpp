#include "launcher/target/listed_target.h"

#include "launcher/names/entry_names.h"
#include "launcher/names/name_check.h"
#include "launcher/names/utf8.h"
#include "launcher/target/target_kind.h"
#include "launcher/zip/damaged_payload.h"

namespace zipstart {

namespace {

void requireTarget(bool condition, const std::string& target, const std::string& reason) {
  if (!condition) throw DamagedPayload("the program to start, \"" + target + "\", " + reason);
}

}  // namespace

void requireListedTarget(const ZipStructure& structure, const std::string& targetResource) {
  const std::string target = targetResource.substr(0, targetResource.find('\0'));
  requireTarget(isWellFormedUtf8(target), target, "is not UTF-8");
  requireTarget(isPortableEntryName(target) && target.back() != '/' && target.back() != '\\', target,
                "is not a relative path of a file");
  const std::string key = windowsPathKey(target);
  bool found = false;
  for (const ZipEntry& entry : structure.entries) {
    const std::string entryKey = windowsPathKey(entry.name);
    requireTarget(entryKey.compare(0, key.size() + 1, key + "/") != 0, target, "is a folder");
    if (entryKey == key) {
      requireTarget(!entry.isDirectory, target, "is a folder");
      found = true;
    }
  }
  requireTarget(found, target, "is not in the payload");
  const std::string notStartable = whyNotStartable(target);
  requireTarget(notStartable.empty(), target, notStartable);
}

}  // namespace zipstart
