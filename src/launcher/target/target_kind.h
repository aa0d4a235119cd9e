// The kinds of program the launcher can start, told apart by the target's extension, and how
// Windows starts each: one table shared by the launcher and the author tool.
#pragma once

#include <string>

namespace zipstart {

enum class StartWay {
  kDirect,              // CreateProcess runs the file itself
  kCommandInterpreter,  // the system's cmd.exe runs the script
  kWindowsInstaller,    // the system's msiexec.exe installs or applies the package
};

struct TargetKind {
  const char* extension;  // lower case, with its dot
  StartWay way;
  const char* program;  // the file in the system directory that runs it; null for kDirect
  const char* options;  // what goes before the target on that program's command line
};

// The kind of `target` (a relative name, UTF-8), by its extension in any letter case; null when
// the launcher cannot start it.
const TargetKind* findTargetKind(const std::string& target);

// Why the launcher would not start `target` (a clause such as "is not a kind of program the
// launcher can start (...)"), or an empty string when it would.
std::string whyNotStartable(const std::string& target);

}  // namespace zipstart
