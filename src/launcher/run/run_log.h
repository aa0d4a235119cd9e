// What a run did and why it stopped, for an administrator whose deployment reports exit code 1.
#pragma once

#include <boost/filesystem/path.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "launcher/seam/system.h"

namespace zipstart {

// The environment variable that names the log file.
inline constexpr const wchar_t* kLogVariable = L"ZIPSTART_LOG";

// Lines about one run. When ZIPSTART_LOG (or the command line) names a file, every line is appended to it as UTF-8,
// starting with the local time: each step with its duration in milliseconds, the working
// directory, the target's command line and exit code, and the failure that ended the run. The
// failure also goes, always, to the debugger output. Logging never throws and never changes the
// run: a log file that cannot be opened or written is given up, silently, at once or at its first
// failed line, and nothing is created for it but the file itself (never a folder). The file is
// opened once, as System::openLogFile allows: a regular file only, never through a link. An
// elevated run never creates the one ZIPSTART_LOG names (its environment is the user's to set, its
// rights are not) and, elevated through the consent prompt, writes it only where that user could.
class RunLog {
 public:
  // Whether the log may be created: not for a command line that is refused, whose switches,
  // `/zipstart:log` among them, are not taken.
  enum class LogCreation { allowed, never };

  // `system` writes the lines and must outlive this object. A `file` that is not empty is the log
  // instead of the one ZIPSTART_LOG names.
  explicit RunLog(System& system, const std::wstring& file = {}, LogCreation creation = LogCreation::allowed) noexcept;

  // Ends the current step, if any (logging its duration), and starts `step` (see run_steps.h).
  void beginStep(const char* step) noexcept;

  // Ends the current step, if any, logging its duration: the last of a mode that starts nothing.
  void endStep() noexcept { beginStep(nullptr); }

  void workingDirectory(const boost::filesystem::path& workDir) noexcept;
  void commandLine(const std::wstring& commandLine) noexcept;

  // Ends the current step (the target's run) and logs the target's exit code.
  void exitCode(std::uint32_t code) noexcept;

  // Runs `remove` as the step `step` (see run_steps.h), aside from the current one, which a failure
  // may still be reported against. What `remove` throws is logged as what it left behind, then
  // rethrown.
  void removal(const char* step, const std::function<void()>& remove);

  // Logs that the progress window could not be shown, and why; the run goes on without it.
  void noProgressWindow(const std::string& reason) noexcept;

  // Logs why the run failed, in the current step, from inside the catch block that ends the run.
  void failure() noexcept;

 private:
  using Clock = std::chrono::steady_clock;

  void write(const std::string& line) noexcept;
  std::string timed(const char* step, Clock::time_point since) const;

  System& system_;
  std::unique_ptr<LogFile> file_;
  const char* step_ = nullptr;
  Clock::time_point stepStart_;
};

}  // namespace zipstart
