// The steps a run and an extraction to a folder share.
#pragma once

#include <boost/filesystem/path.hpp>
#include <string>

#include "launcher/run/payload.h"
#include "launcher/run/run_log.h"
#include "launcher/seam/system.h"
#include "launcher/target/target_kind.h"
#include "launcher/zip/listing.h"

namespace zipstart {

// What the checks before anything is written found.
struct CheckedPayload {
  ZipStructure structure;
  std::string target;  // up to its first NUL, where Windows stops reading a name
  const TargetKind* kind;
};

// Checks the archive (a damaged one, or one whose names Windows would not store as listed, is
// refused) and the target's kind (one the launcher cannot start is refused as early). Throws
// DamagedPayload.
CheckedPayload checkBeforeWriting(const Payload& payload);

// Extracts into the empty folder `folder` (see extractArchive), showing the progress window after
// a while if the payload has a title for it; the window is closed when this returns. Throws what
// extractArchive throws.
void extractShowingProgress(System& system, RunLog& log, const Payload& payload, const ZipStructure& structure,
                            const boost::filesystem::path& folder);

// Throws DamagedPayload when nothing exists under the name `target` below `folder`.
void requireTargetIn(const boost::filesystem::path& folder, const std::string& target);

}  // namespace zipstart
