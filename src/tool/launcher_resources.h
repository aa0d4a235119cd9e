// The resources that make an image a setup launcher, and the payload written into it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "pack/execution_level.h"
#include "pack/resource_tree.h"

namespace zipstart {

// The id of the version block (VS_VERSION_INFO) in every launcher image.
inline constexpr std::uint16_t kVersionInfoId = 1;

// The named resource type of the payload resources, as the tree keys it.
ResourceId payloadType();

// True when `tree` holds what every launcher image carries: the application manifest, the
// version block and the icon group.
bool looksLikeLauncher(const ResourceTree& tree);

// The data of payload resource `id` (IDR_ARCHIVE, IDR_TARGET, IDR_ARGUMENTS); null when absent.
const ResourceData* payloadResource(const ResourceTree& tree, int id);

// Writes the payload resources, neutral language, replacing any there were. No arguments (absent
// or empty) are written as a single NUL byte, which the launcher reads as none. The progress
// title is written only when given; without it the resource is left out and the launcher shows
// no window.
void setPayload(ResourceTree& tree, ResourceData archive, const std::string& target,
                const std::optional<std::string>& arguments, const std::optional<std::string>& progressTitle);

// The execution level of each process manifest, by language: its level attribute as written, or
// none when the manifest names no level that can be read.
std::map<std::uint16_t, std::optional<std::string>> manifestLevels(const ResourceTree& tree);

// Writes `level` into every process manifest, leaving the rest of each as it is. Throws
// ImageFormatError, naming the manifest's language, when one has no level to replace; the tree
// is then unchanged.
void setExecutionLevel(ResourceTree& tree, ExecutionLevel level);

}  // namespace zipstart
