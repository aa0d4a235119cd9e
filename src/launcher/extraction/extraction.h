// Extraction of the checked payload archive into the working directory.
#pragma once

#include <boost/filesystem/path.hpp>

#include "launcher/progress/extraction_progress.h"
#include "launcher/seam/system.h"
#include "launcher/zip/listing.h"

namespace zipstart {

// Writes every entry of `structure` (what checkArchive found in `archive`, whose bytes are read in
// place) below `workDir`, held as `root`, which must be empty: first every folder the listing names
// or implies, parents first, each created relative to its held parent and held until the files are
// written, then the files on fileThreads() threads (file_threads.h), each created exclusively,
// relative to its held folder, and written from exactly the bytes the check saw. Throws DamagedPayload when an entry's
// data does not inflate to its listed size and CRC, or when a folder or file is there already (another entry that
// Windows takes for the same one); SystemError when a folder or file cannot be created or written. Every byte written
// is added to `progress`; once it is cancelled, no thread starts another file and ExtractionCancelled is thrown. After
// the first failure no thread starts another file; what was written so far stays below `workDir` for the caller's
// clean-up.
void extractArchive(PayloadView archive, const ZipStructure& structure, HeldDirectory& root,
                    const boost::filesystem::path& workDir, ExtractionProgress& progress);

}  // namespace zipstart
