/*
 * Reads and edits the resource tree of a launcher image in memory: recognises a launcher, stores
 * and finds its payload, and reads or replaces the execution level in its manifests. setPayload
 * and payloadResource both key on payloadType(), so what one stores the other finds. No function
 * here writes a file; the caller passes the edited tree on.
 */
#include "tool/launcher_resources.h"

#include "launcher/seam/resource_ids.h"
#include "pack/pack_error.h"
#include "pack/resource_format.h"

namespace zipstart {

namespace {

// The manifest that Windows reads when it creates the process.
constexpr std::uint16_t kProcessManifestId = 1;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace

// Widens the name one char at a time, which is right only for an ASCII name.
ResourceId payloadType() {
  const std::string type = PAYLOAD_RESOURCE_TYPE;
  return std::u16string(type.begin(), type.end());
}

bool looksLikeLauncher(const ResourceTree& tree) {
  return tree.find(rsrc::kTypeManifest, kProcessManifestId) != nullptr &&
         tree.find(rsrc::kTypeVersion, kVersionInfoId) != nullptr &&
         tree.find(rsrc::kTypeGroupIcon, IDI_APPLICATION_ICON) != nullptr;
}

// Takes the first language present, whatever it is; setPayload leaves just the neutral one. The
// pointer leads into the tree, so it must not outlive that entry.
const ResourceData* payloadResource(const ResourceTree& tree, int id) {
  const ResourceTree::Languages* languages = tree.find(payloadType(), static_cast<std::uint16_t>(id));
  return languages == nullptr || languages->empty() ? nullptr : &languages->begin()->second;
}

void setPayload(ResourceTree& tree, ResourceData archive, const std::string& target,
                const std::optional<std::string>& arguments, const std::optional<std::string>& progressTitle) {
  // Built by length, because a string made from a literal holding just a NUL would be empty.
  const std::string noArguments(1, '\0');
  const std::string argumentText = arguments && !arguments->empty() ? *arguments : noArguments;
  // Removing first clears copies in other languages, and drops an old progress title when no new
  // one is given.
  for (const int id : {IDR_ARCHIVE, IDR_TARGET, IDR_ARGUMENTS, IDR_PROGRESS_TITLE})
    tree.remove(payloadType(), static_cast<std::uint16_t>(id));
  tree.set(payloadType(), IDR_ARCHIVE, rsrc::kLanguageNeutral, std::move(archive));
  tree.set(payloadType(), IDR_TARGET, rsrc::kLanguageNeutral, ResourceData(bytesOf(target)));
  tree.set(payloadType(), IDR_ARGUMENTS, rsrc::kLanguageNeutral, ResourceData(bytesOf(argumentText)));
  if (progressTitle)
    tree.set(payloadType(), IDR_PROGRESS_TITLE, rsrc::kLanguageNeutral, ResourceData(bytesOf(*progressTitle)));
}

std::map<std::uint16_t, std::optional<std::string>> manifestLevels(const ResourceTree& tree) {
  std::map<std::uint16_t, std::optional<std::string>> levels;
  const ResourceTree::Languages* manifests = tree.find(rsrc::kTypeManifest, kProcessManifestId);
  if (manifests == nullptr) return levels;
  for (const auto& [language, data] : *manifests) {
    try {
      levels[language] = manifestExecutionLevel(data.read());
    } catch (const ImageFormatError&) {
      // An unreadable manifest keeps its entry, so the other languages are still reported.
      levels[language] = std::nullopt;
    }
  }
  return levels;
}

void setExecutionLevel(ResourceTree& tree, ExecutionLevel level) {
  const ResourceTree::Languages* manifests = tree.find(rsrc::kTypeManifest, kProcessManifestId);
  if (manifests == nullptr) return;
  // New manifests gather here first, so when the second of two fails, the first has not been
  // changed in the tree either.
  ResourceTree::Languages changed;
  for (const auto& [language, data] : *manifests) {
    try {
      changed.emplace(language, ResourceData(withExecutionLevel(data.read(), level), data.codePage()));
    } catch (const ImageFormatError& error) {
      throw ImageFormatError("the stub's manifest in language " + std::to_string(language) +
                             " cannot take --elevation: " + error.what());
    }
  }
  for (auto& [language, data] : changed) tree.set(rsrc::kTypeManifest, kProcessManifestId, language, std::move(data));
}

}  // namespace zipstart
