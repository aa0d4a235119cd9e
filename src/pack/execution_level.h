// The execution level an application manifest asks Windows for (the `level` attribute of its
// requestedExecutionLevel element), read and rewritten in the manifest's own bytes, so that
// everything else of the manifest stays byte for byte as the stub has it.
#pragma once

#include <optional>
#include <string>

#include "pack/little_endian.h"

namespace zipstart {

enum class ExecutionLevel { asInvoker, highestAvailable, requireAdministrator };

// The level as the manifest spells it: "asInvoker", "highestAvailable", "requireAdministrator".
const char* executionLevelName(ExecutionLevel level);

// The level `name` spells exactly (letter case included, as Windows reads it); none otherwise.
std::optional<ExecutionLevel> executionLevelNamed(const std::string& name);

// The names of all levels, separated by `separator`, for usage and refusal texts.
std::string executionLevelNames(const std::string& separator);

// The value of the manifest's one `level` attribute, as written (it may name no known level).
// Throws ImageFormatError when the manifest has no requestedExecutionLevel element, more than
// one, or one without a quoted `level` attribute.
std::string manifestExecutionLevel(const Bytes& manifest);

// `manifest` with that attribute's value replaced by `level`, every other byte unchanged. Throws
// ImageFormatError as manifestExecutionLevel does.
Bytes withExecutionLevel(const Bytes& manifest, ExecutionLevel level);

}  // namespace zipstart
