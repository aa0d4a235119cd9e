// What the launcher's own command line asks of it: its switches, and what it passes on.
#pragma once

#include <string>

namespace zipstart {

// Every switch of the launcher starts with this, in any letter case: a namespace no setup uses, so
// that everything else (/S, /D=..., /qn, /log ...) is the setup's.
inline constexpr const wchar_t* kSwitchPrefix = L"/zipstart:";

enum class LauncherMode {
  kRun,      // extract into a private working directory, start the target, clean up
  kExtract,  // extract into a folder the administrator names, start nothing
  kCheck,    // verify the whole payload, write nothing
  kHelp,     // show the switches
};

struct LauncherCommand {
  LauncherMode mode = LauncherMode::kRun;
  std::wstring extractFolder;  // kExtract: the folder, as typed
  std::wstring logFile;        // the log file, as typed; empty: the one ZIPSTART_LOG names
  std::wstring workBase;       // the folder to work under, as typed; empty: the temporary directory
  std::wstring passedOn;       // the rest of the command line, as typed, for the target
  std::string refusal;         // why the command line is refused (UTF-8); empty when it is not
};

// Reads `commandLine` (the whole of it, the program's name first) as the launcher takes it. Every
// argument whose value starts with kSwitchPrefix is the launcher's: /zipstart:extract=FOLDER,
// /zipstart:check, /zipstart:log=FILE, /zipstart:temp=FOLDER, /zipstart:help, names in any letter
// case. Everything else after the program's name is passed on exactly as typed (each argument's
// raw text with the spaces after it, a switch cut out with the spaces after it). Never throws: an
// unknown switch, a switch without its value or with one it does not take, one given twice, or
// two that do not go together (more than one of extract, check and help; temp with any of them)
// give a refusal and the mode kRun, with the log file when that switch was well-formed.
LauncherCommand readLauncherCommand(const std::wstring& commandLine);

}  // namespace zipstart
