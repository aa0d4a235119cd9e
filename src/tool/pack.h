// `zipstart pack`: from a payload folder or archive to a finished setup launcher.
#pragma once

#include <ostream>

#include "tool/pack_options.h"

namespace zipstart {

// Writes `options.output`: the stub with the payload resources (archive, target, arguments)
// written in and the version strings and icon replaced as asked; every other resource as it was.
// Progress lines go to `log` when `interactive`. Throws ToolError for every input the launcher
// or the image format would refuse; then no output file exists and no temporary file is left.
void pack(const PackOptions& options, std::ostream& log, bool interactive);

}  // namespace zipstart
