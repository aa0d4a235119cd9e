#include "launcher/run/run.h"

#include <boost/locale/generator.hpp>
#include <optional>
#include <string>

#include "launcher/extraction/archive_check.h"
#include "launcher/extraction/extraction.h"
#include "launcher/extraction/free_space.h"
#include "launcher/names/report_text.h"
#include "launcher/run/cleanup_guard.h"
#include "launcher/run/delayed_progress_window.h"
#include "launcher/run/process_locale.h"
#include "launcher/run/run_steps.h"
#include "launcher/target/target.h"
#include "launcher/target/target_kind.h"
#include "launcher/work_dir/sweep.h"
#include "launcher/work_dir/work_dir.h"
#include "launcher/zip/damaged_payload.h"

namespace zipstart {

namespace {

// The extraction, with the progress window if the payload asks for one; the window is closed
// when this returns.
void extract(System& system, RunLog& log, const Payload& payload, const ZipStructure& structure,
             const boost::filesystem::path& workDir) {
  ExtractionProgress progress(structure.unpackedTotal);
  std::optional<DelayedProgressWindow> window;
  if (!payload.progressTitle.empty()) window.emplace(system, log, utf16Of(payload.progressTitle), progress);
  extractArchive(payload.archive, structure, workDir, progress);
}

}  // namespace

std::uint32_t runPayload(System& system, const Payload& payload, RunLog& log) {
  log.beginStep(run_step::kCheckingArchive);
  // Nothing is created for an archive that is damaged or would not be written as it is listed.
  const ZipStructure structure = checkArchive(payload.archive.data, payload.archive.size);
  // Windows reads a file name up to its first NUL, and so does the packer's check.
  const std::string target = payload.target.substr(0, payload.target.find('\0'));
  const std::string notStartable = whyNotStartable(target);
  if (!notStartable.empty()) throw DamagedPayload("the target \"" + target + "\" " + notStartable);
  const TargetKind& kind = *findTargetKind(target);

  log.beginStep(run_step::kCreatingWorkDir);
  WorkDir held = createWorkDir(system);
  const boost::filesystem::path& workDir = held.path;
  log.workingDirectory(workDir);
  // The marker goes only with the directory: what stays is swept by a later run.
  const CleanupGuard removeWorkDirOnExit([&system, &held, &log] {
    log.removal([&system, &held] {
      removeWorkDir(held);
      system.releaseRunMarker(true);
    });
  });
  // After the run's own directory exists: its protection is what the remains of others must have.
  log.beginStep(run_step::kSweeping);
  sweepRemains(system, held);

  log.beginStep(run_step::kCheckingFreeSpace);
  requireFreeSpace(workDir, structure.unpackedTotal);
  log.beginStep(run_step::kExtracting);
  extract(system, log, payload, structure, workDir);

  log.beginStep(run_step::kFindingTarget);
  if (!findTarget(workDir, target)) throw DamagedPayload("the target \"" + target + "\" is not in the extracted tree");
  StartCommand command =
      startCommand(kind, system.systemDirectory().wstring(), workDir.wstring(), target, payload.arguments);
  log.commandLine(command.commandLine);
  log.beginStep(run_step::kRunningTarget);
  const std::uint32_t exitCode = system.runAndWait(command, workDir);
  log.exitCode(exitCode);
  return exitCode;
}

std::uint32_t runLauncher(System& system) {
  RunLog log(system);
  try {
    log.beginStep(run_step::kSettingUpLocale);
    boost::locale::generator generator;
    setUpProcessLocale(generator);
    log.beginStep(run_step::kLoadingPayload);
    return runPayload(system, loadPayload(system), log);
  } catch (const ExtractionCancelled&) {
    log.failure();
    return kExitCancelled;
  } catch (...) {
    // Every failure, whatever its type, ends the run the same way: nothing of it may escape.
    log.failure();
    return kExitFailure;
  }
}

}  // namespace zipstart
