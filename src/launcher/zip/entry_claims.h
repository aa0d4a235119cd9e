// What one entry may claim about itself, whatever the rest of the archive says.
#pragma once

#include <cstdint>
#include <string>

#include "launcher/zip/listing.h"

namespace zipstart {

// Throws DamagedPayload unless `versionNeeded` (a header's "version needed to extract") is at most
// limits::kMaxVersionNeeded.
void checkVersionNeeded(const std::string& entry, std::uint16_t versionNeeded);

// Throws DamagedPayload for an encrypted entry or a patch, a method zip::methodRule does not
// know, and sizes no such entry can have: stored sizes that differ, an uncompressed size beyond
// the method's largest ratio to the compressed one, data shorter than the method's shortest
// stream, a folder entry with data.
void checkEntryClaims(const ZipEntry& entry);

}  // namespace zipstart
