// The author tool's command line: `zipstart pack ...`, `zipstart inspect FILE`, `--version`, `--help`.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zipstart {

// Runs the subcommand named by `arguments[0]` (all UTF-8, without the program name). Reports go
// to `out`, errors to `err` as one line starting "zipstart: ". `interactive` allows progress
// lines (stderr is a terminal). Returns the exit code (tool_error.h); never throws.
int runTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, bool interactive);

}  // namespace zipstart
