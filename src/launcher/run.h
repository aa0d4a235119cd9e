// The launcher's whole run, from locale set-up to clean-up.
#pragma once

#include <cstdint>

#include "launcher/system.h"

namespace zipstart {

// Exit code of a run that stopped before its program could be started, or failed on the way.
inline constexpr std::uint32_t kExitFailure = 1;

// Loads the payload through `system`, checks the archive (a damaged one, or one whose names
// Windows would not store as listed, ends the run before anything is created), extracts it into a
// fresh working directory, starts the target there and waits for it. Returns the target's own exit code once it has
// run, otherwise kExitFailure. The working directory, once created, is removed on every way out (whatever the removal
// cannot delete stays on disk). Never throws.
std::uint32_t runLauncher(System& system);

}  // namespace zipstart
