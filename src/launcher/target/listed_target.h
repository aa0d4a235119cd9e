// Whether an archive holds the program to start, as a file the launcher can start.
#pragma once

#include <string>

#include "launcher/zip/listing.h"

namespace zipstart {

// What `zipstart pack` and the launcher's check require of the target, which is stricter than the
// run's own lookup after extraction (that accepts whatever exists under the name): that `target`
// (UTF-8; Windows stops reading it at a NUL) is a relative name of a file `structure` lists, not a
// folder, of a kind the launcher starts (target_kind.h). Throws DamagedPayload naming the target
// and the reason.
void requireListedTarget(const ZipStructure& structure, const std::string& target);

}  // namespace zipstart
