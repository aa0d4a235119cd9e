#include "launcher/run/run_log.h"

#include <ctime>

#include "launcher/names/report_text.h"
#include "launcher/run/failure_reason.h"

namespace zipstart {

namespace {

constexpr const char* kStepLabel = "step: ";
constexpr const char* kWorkDirLabel = "working directory: ";
constexpr const char* kCommandLineLabel = "command line: ";
constexpr const char* kExitCodeLabel = "exit code: ";
constexpr const char* kFailedLabel = "failed: ";
constexpr const char* kLeftBehindLabel = "left behind: ";
constexpr const char* kNoProgressWindowLabel = "no progress window: ";
// What a debugger's output shows before the reason, so that the launcher's line stands out.
constexpr const wchar_t* kDebugOutputPrefix = L"zipstart: ";
constexpr const char* kLocalTimeFormat = "%Y-%m-%d %H:%M:%S ";

std::string localTime() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  char text[32] = {};
  if (local == nullptr || std::strftime(text, sizeof text, kLocalTimeFormat, local) == 0) return {};
  return text;
}

// How the log ZIPSTART_LOG names may be opened: its value is the user's to set, and so, when the
// run is elevated, it must not lead anywhere the user could not write.
LogOpening openingByVariable(System& system) {
  switch (system.elevation()) {
    case Elevation::none:
      return LogOpening::mayCreate;
    case Elevation::byConsent:
      return LogOpening::existingUserMayAppend;
    default:
      return LogOpening::existingLocalOnly;
  }
}

}  // namespace

RunLog::RunLog(System& system, const std::wstring& file, LogCreation creation) noexcept : system_(system) {
  try {
    if (!file.empty()) {
      // Named on the launcher's command line: chosen by whoever started it, with the rights it has.
      file_ = system.openLogFile(
          file, creation == LogCreation::allowed ? LogOpening::mayCreate : LogOpening::existingLocalOnly);
      return;
    }
    const std::optional<std::wstring> name = system.environmentVariable(kLogVariable);
    if (!name || name->empty()) return;
    const LogOpening opening = openingByVariable(system);
    file_ = system.openLogFile(*name, opening == LogOpening::mayCreate && creation == LogCreation::never
                                          ? LogOpening::existingLocalOnly
                                          : opening);
  } catch (...) {
    // No log named, or none that can be read or opened: the run goes on without one.
  }
}

void RunLog::beginStep(const char* step) noexcept {
  const Clock::time_point now = Clock::now();
  try {
    if (step_ != nullptr) write(kStepLabel + timed(step_, stepStart_));
  } catch (...) {
    // Only a line is lost.
  }
  step_ = step;
  stepStart_ = now;
}

void RunLog::workingDirectory(const boost::filesystem::path& workDir) noexcept {
  try {
    write(kWorkDirLabel + quotedPath(workDir));
  } catch (...) {
    // Only a line is lost.
  }
}

void RunLog::commandLine(const std::wstring& commandLine) noexcept {
  try {
    write(kCommandLineLabel + quotedCommandText(commandLine));
  } catch (...) {
    // Only a line is lost.
  }
}

void RunLog::exitCode(std::uint32_t code) noexcept {
  beginStep(nullptr);
  try {
    write(kExitCodeLabel + std::to_string(code));
  } catch (...) {
    // Only a line is lost.
  }
}

void RunLog::removal(const char* step, const std::function<void()>& remove) {
  const Clock::time_point start = Clock::now();
  try {
    remove();
  } catch (...) {
    write(kLeftBehindLabel + timed(step, start) + ": " + reasonForCurrentException(system_));
    throw;
  }
  write(kStepLabel + timed(step, start));
}

void RunLog::noProgressWindow(const std::string& reason) noexcept {
  try {
    write(kNoProgressWindowLabel + reason);
  } catch (...) {
    // Only a line is lost.
  }
}

void RunLog::failure() noexcept {
  try {
    const std::string line = kFailedLabel + (step_ == nullptr ? std::string() : timed(step_, stepStart_) + ": ") +
                             reasonForCurrentException(system_);
    system_.writeDebugOutput(kDebugOutputPrefix + utf16Of(line));
    write(line);
  } catch (...) {
    // Nothing is left to report it with.
  }
}

std::string RunLog::timed(const char* step, Clock::time_point since) const {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since);
  return std::string(step) + " (" + std::to_string(elapsed.count()) + " ms)";
}

void RunLog::write(const std::string& line) noexcept {
  if (!file_) return;
  try {
    file_->append(localTime() + line + "\n");
  } catch (...) {
    // A log that cannot be written must not change the run, nor be tried again for every line.
    file_.reset();
  }
}

}  // namespace zipstart
