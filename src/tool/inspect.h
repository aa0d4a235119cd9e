// `zipstart inspect`: what a setup launcher carries, and whether it would start its program.
#pragma once

#include <boost/filesystem/path.hpp>
#include <ostream>

namespace zipstart {

// Prints one "key: value" item per line to `out`: sizes, the archive's SHA-256, entry count and
// unpacked size, target and arguments (escaped), the version strings, whether a signature is
// present, the launcher's own switches; then runs the launcher's archive and target checks and,
// when they pass, shows how the launcher will start its program ("start:", the command line with
// placeholders for the system and the working directory). Returns kExitSuccess when the launcher
// would start its program, kExitWouldRefuse (after a "refused:" line with the reason) when it
// would not; throws ToolError (kExitBadInput) when `file` is not a launcher of ours.
int inspect(const boost::filesystem::path& file, std::ostream& out);

}  // namespace zipstart
