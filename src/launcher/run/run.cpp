#include "launcher/run/run.h"

#include <boost/locale/generator.hpp>
#include <stdexcept>
#include <string>

#include "launcher/command_line/help_text.h"
#include "launcher/run/cleanup_guard.h"
#include "launcher/run/extract_to_folder.h"
#include "launcher/run/payload_steps.h"
#include "launcher/run/process_locale.h"
#include "launcher/run/run_steps.h"
#include "launcher/run/whole_payload_check.h"
#include "launcher/target/target.h"
#include "launcher/work_dir/sweep.h"
#include "launcher/work_dir/work_dir.h"

namespace zipstart {

namespace {

// Where the working directory goes: the folder the command line names, else the temporary one.
boost::filesystem::path workBaseOf(System& system, const LauncherCommand& command) {
  return command.workBase.empty() ? system.temporaryDirectory() : system.fullPath(command.workBase);
}

std::uint32_t runMode(System& system, const LauncherCommand& command, RunLog& log) {
  if (command.mode == LauncherMode::kHelp) {
    log.beginStep(run_step::kShowingHelp);
    const HelpWords& words = helpWords(system.userLanguage());
    system.showMessage(words.title, helpText(words));
    log.endStep();
    return kExitSuccess;
  }
  log.beginStep(run_step::kSettingUpLocale);
  boost::locale::generator generator;
  setUpProcessLocale(generator);
  log.beginStep(run_step::kLoadingPayload);
  const Payload payload = loadPayload(system);
  switch (command.mode) {
    case LauncherMode::kCheck:
      checkWholePayload(payload, log);
      log.endStep();
      return kExitSuccess;
    case LauncherMode::kExtract:
      extractToFolder(system, payload, log, system.fullPath(command.extractFolder));
      log.endStep();
      return kExitSuccess;
    default:
      return runPayload(system, payload, log, command);
  }
}

}  // namespace

std::uint32_t runPayload(System& system, const Payload& payload, RunLog& log, const LauncherCommand& command) {
  log.beginStep(run_step::kCheckingArchive);
  // Nothing is created for an archive that is damaged or would not be written as it is listed.
  const CheckedPayload checked = checkBeforeWriting(payload);

  log.beginStep(run_step::kCreatingWorkDir);
  WorkDir held = createWorkDir(system, workBaseOf(system, command));
  const boost::filesystem::path& workDir = held.path;
  log.workingDirectory(workDir);
  // The marker goes only with the directory: what stays is swept by a later run.
  const CleanupGuard removeWorkDirOnExit([&system, &held, &log] {
    log.removal(run_step::kRemovingWorkDir, [&system, &held] {
      removeWorkDir(held);
      system.releaseRunMarker(true);
    });
  });
  // After the run's own directory exists: its protection is what the remains of others must have.
  log.beginStep(run_step::kSweeping);
  sweepRemains(system, held);

  extractIntoFolder(system, log, payload, checked, *held.directory, workDir);
  StartCommand started = startCommand(*checked.kind, system.systemDirectory().wstring(), workDir.wstring(),
                                      checked.target, payload.arguments, command.passedOn);
  log.commandLine(started.commandLine);
  log.beginStep(run_step::kRunningTarget);
  const std::uint32_t exitCode = system.runAndWait(started, workDir);
  log.exitCode(exitCode);
  return exitCode;
}

std::uint32_t runLauncher(System& system) {
  const LauncherCommand command = readLauncherCommand(system.commandLine());
  RunLog log(system, command.logFile,
             command.refusal.empty() ? RunLog::LogCreation::allowed : RunLog::LogCreation::never);
  try {
    log.beginStep(run_step::kReadingCommandLine);
    if (!command.refusal.empty()) throw std::runtime_error(command.refusal);
    return runMode(system, command, log);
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
