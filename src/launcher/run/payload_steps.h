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

// The steps from an empty folder to the extracted tree, each logged: checks the free space for
// `checked`'s payload in `folder` (held as `root`), extracts into it (see extractArchive), showing the progress
// window after a while if the payload has a title for it (closed again when this returns), and
// requires the target in the extracted tree (anything under its name). Throws what
// requireFreeSpace and extractArchive throw, and DamagedPayload when the target is not there;
// what was written stays for the caller's clean-up.
void extractIntoFolder(System& system, RunLog& log, const Payload& payload, const CheckedPayload& checked,
                       HeldDirectory& root, const boost::filesystem::path& folder);

}  // namespace zipstart
