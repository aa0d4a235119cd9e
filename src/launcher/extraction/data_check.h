// Checking every entry's data without writing anything.
#pragma once

#include "launcher/seam/system.h"
#include "launcher/zip/listing.h"

namespace zipstart {

// Reads the data of every file entry of `structure` (what checkArchive found in `archive`) as the
// extraction would write it, on fileThreads() threads (file_threads.h), and keeps none of it.
// Throws DamagedPayload, as the extraction would, for the first entry whose data does not inflate
// to its listed size and CRC; after that no thread starts another entry.
void checkArchiveData(PayloadView archive, const ZipStructure& structure);

}  // namespace zipstart
