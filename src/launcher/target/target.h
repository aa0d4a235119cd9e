// Locating the program to start inside the extracted tree, and the command that starts it.
#pragma once

#include <boost/filesystem/path.hpp>
#include <optional>
#include <string>

#include "launcher/seam/system.h"
#include "launcher/target/target_kind.h"

namespace zipstart {

// `workDir` joined with the components of `name` (UTF-8, converted through the path library's
// facet; "." and empty components left out, see entryPath), so that the result holds in the
// extended-length form too, where Windows takes ".." as a name and does not resolve it. Nothing
// when nothing exists there; anything that exists counts, a directory too. Throws
// boost::system::system_error when `name` is not well-formed UTF-8, and
// boost::filesystem::filesystem_error when the status query fails for another reason.
std::optional<boost::filesystem::path> findTarget(const boost::filesystem::path& workDir, const std::string& name);

// How Windows starts `target` (UTF-8, relative, as stored) of `kind` from the working directory
// `workDir` (as the seam gives it: in extended-length form on Windows), which is also its current
// directory, with the system directory `systemDir`:
//   kDirect             "<workDir>\<target>" <arguments>
//   kCommandInterpreter "<systemDir>\cmd.exe" /d /c "".\<target>" <arguments>"
//   kWindowsInstaller   "<systemDir>\msiexec.exe" /i "<workDir>\<target>" <arguments>   (/p for patches)
// Paths are given in plain form where they fit one (path_forms.h): the current directory within
// kCurrentDirectoryLimit, the target's path within kPlainPathLimit, where it keeps its spelling
// (no separator added where `target` starts with one). A longer target path is `workDir` joined
// with the target's components by '\', "." and empty ones left out; a longer working directory is
// the current directory as given, which Windows refuses. The script is named relative to the
// current directory, so that nothing of the working directory's path (outside input: it comes from
// TEMP) reaches the interpreter, which would expand %NAME% in it. The arguments are converted from UTF-8 with
// ill-formed sequences dropped, and follow after one space when not empty; they go verbatim to a program started
// directly, and end at their first NUL otherwise, where Windows stops reading a command line, so the interpreter's
// closing quote is not lost behind it. `passedOn` (what the launcher's own command line passes on, as typed) follows
// them, after one space when not empty, inside the interpreter's quotes too.
StartCommand startCommand(const TargetKind& kind, const std::wstring& systemDir, const std::wstring& workDir,
                          const std::string& target, const std::string& arguments, const std::wstring& passedOn = {});

}  // namespace zipstart
