/*
 * Runs the payload step by step, naming each step to the log before it begins. runLauncher sets up
 * the locale, loads the payload and hands it to runPayload, which checks, extracts and starts it.
 * A step that fails throws; the exception unwinds through runPayload, whose guard removes the
 * working directory, and ends in runLauncher as a log entry and an exit code.
 */
#include "launcher/run.h"

#include <boost/locale/generator.hpp>
#include <optional>
#include <string>

#include "launcher/archive_check.h"
#include "launcher/cleanup_guard.h"
#include "launcher/extraction.h"
#include "launcher/free_space.h"
#include "launcher/process_locale.h"
#include "launcher/run_steps.h"
#include "launcher/target.h"
#include "launcher/work_dir.h"
#include "launcher/zip/damaged_payload.h"

namespace zipstart {

std::uint32_t runPayload(System& system, const Payload& payload, RunLog& log) {
  log.beginStep(run_step::kCheckingArchive);
  // Nothing is created for an archive that is damaged or would not be written as it is listed.
  const ZipStructure structure = checkArchive(payload.archive.data, payload.archive.size);

  log.beginStep(run_step::kCreatingWorkDir);
  const boost::filesystem::path workDir = createWorkDir(system);
  log.workingDirectory(workDir);
  // Stands before the free-space check so that a failure there also removes the folder. workDir is
  // declared earlier and so outlives the guard that refers to it; extraction is declared later and
  // is gone before the removal starts.
  const CleanupGuard removeWorkDirOnExit([&workDir, &log] { log.removal([&workDir] { removeWorkDir(workDir); }); });

  log.beginStep(run_step::kCheckingFreeSpace);
  requireFreeSpace(workDir, structure.unpackedTotal);
  log.beginStep(run_step::kExtracting);
  ArchiveExtraction extraction(payload.archive, structure, workDir);
  extraction.extractAll();

  log.beginStep(run_step::kFindingTarget);
  const std::optional<boost::filesystem::path> targetPath = findTarget(workDir, payload.target);
  if (!targetPath) throw DamagedPayload("the target \"" + payload.target + "\" is not in the extracted tree");
  std::wstring commandLine = buildCommandLine(*targetPath, payload.arguments);
  // Logged before the start, so the command is on record even when runAndWait throws.
  log.commandLine(commandLine);
  log.beginStep(run_step::kRunningTarget);
  const std::uint32_t exitCode = system.runAndWait(commandLine, workDir);
  log.exitCode(exitCode);
  // Passed on unchanged: a target that returns 1 gives the same code as kExitFailure.
  return exitCode;
}

std::uint32_t runLauncher(System& system) {
  // Declared outside the try block so that the handler can still use it.
  RunLog log(system);
  try {
    log.beginStep(run_step::kSettingUpLocale);
    boost::locale::generator generator;
    setUpProcessLocale(generator);
    log.beginStep(run_step::kLoadingPayload);
    return runPayload(system, loadPayload(system), log);
  } catch (...) {
    // Every failure, whatever its type, ends the run the same way: nothing of it may escape.
    log.failure();
    // Unwinding has already run the guard, so log.removal() was called before log.failure().
    return kExitFailure;
  }
}

}  // namespace zipstart
