// The launcher's whole run, from locale set-up to clean-up.
#pragma once

#include <cstdint>

#include "launcher/command_line/launcher_command.h"
#include "launcher/run/payload.h"
#include "launcher/run/run_log.h"
#include "launcher/seam/system.h"

namespace zipstart {

// Exit code of a mode that starts nothing (extract, check, help) and did what it was asked.
inline constexpr std::uint32_t kExitSuccess = 0;

// Exit code of a run that stopped before its program could be started, or failed on the way.
inline constexpr std::uint32_t kExitFailure = 1;

// Exit code of a run whose user cancelled the extraction in the progress window: what Windows
// Installer returns when its user cancels (ERROR_INSTALL_USEREXIT), which deployment tools know.
inline constexpr std::uint32_t kExitCancelled = 1602;

// The run's steps once the payload is loaded, the same for the product, the fuzz target and the
// native benchmark: checks the archive (a damaged one, or one whose names Windows would not store
// as listed, is refused before anything is created) and the target's kind (one the launcher
// cannot start is refused as early), creates the working directory (under the folder `command`
// names, else the temporary directory), checks the free space, extracts (showing the progress
// window after a while if the payload has a title for it, closed again before the target
// starts), finds the target and starts it there the way its kind is started, with the text
// `command` passes on after the payload's arguments, through `system`, waiting for it and for the
// programs it started from the working directory.
// Returns the target's exit code. Throws on every failure (SystemError, DamagedPayload, the file
// system's and the ZIP library's errors, ExtractionCancelled); the working directory, once created, is removed on every
// way out (whatever the removal cannot delete stays on disk), and a target that is not in the
// extracted tree is such a failure. Each step, the working directory, the command line and the
// exit code go to `log`; the failure does not, it is the caller's to report.
std::uint32_t runPayload(System& system, const Payload& payload, RunLog& log, const LauncherCommand& command = {});

// Reads the launcher's command line through `system` and does what it asks: shows the help, or
// sets up the process locale, loads the payload and checks it, extracts it to a folder, or runs it
// (see LauncherCommand; the log goes to the file the command line names, else to ZIPSTART_LOG's).
// Returns the target's own exit code once it has run, kExitSuccess when a mode that starts nothing
// did its work, kExitCancelled when the user cancelled the extraction, otherwise kExitFailure (a
// refused command line too); for both it logs why (see RunLog). Never throws; the log never
// changes the exit code.
std::uint32_t runLauncher(System& system);

}  // namespace zipstart
