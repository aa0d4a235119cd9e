// Locating the program to start inside the extracted tree, and the command that starts it.
#pragma once

#include <boost/filesystem/path.hpp>
#include <optional>
#include <string>

#include "launcher/system.h"
#include "launcher/target_kind.h"

namespace zipstart {

// `workDir` joined with `name` (UTF-8, converted through the path library's facet). Nothing when
// nothing exists there; anything that exists counts, a directory too. Throws
// boost::system::system_error when `name` is not well-formed UTF-8, and
// boost::filesystem::filesystem_error when the status query fails for another reason.
std::optional<boost::filesystem::path> findTarget(const boost::filesystem::path& workDir, const std::string& name);

// How Windows starts `target` (UTF-8, relative, as stored) of `kind` from the working directory
// `workDir`, which is also its current directory, with the system directory `systemDir`:
//   kDirect             "<workDir>\<target>" <arguments>
//   kCommandInterpreter "<systemDir>\cmd.exe" /d /c "".\<target>" <arguments>"
//   kWindowsInstaller   "<systemDir>\msiexec.exe" /i "<workDir>\<target>" <arguments>   (/p for patches)
// The target's path keeps its spelling; no separator is added where `target` starts with one. The
// script is named relative to the current directory, so that nothing of the working directory's
// path (outside input: it comes from TEMP) reaches the interpreter, which would expand %NAME% in
// it. The arguments are converted from UTF-8 with ill-formed sequences dropped, and follow after
// one space when not empty; they go verbatim to a program started directly, and end at their
// first NUL otherwise, where Windows stops reading a command line, so the interpreter's closing
// quote is not lost behind it.
StartCommand startCommand(const TargetKind& kind, const std::wstring& systemDir, const std::wstring& workDir,
                          const std::string& target, const std::string& arguments);

}  // namespace zipstart
