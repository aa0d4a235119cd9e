// What one entry may claim about itself, whatever the rest of the archive says.
#pragma once

#include <cstdint>
#include <string>

#include "launcher/zip/listing.h"

namespace zipstart {

// "Version needed to extract" is not read: each feature a version stands for (a method,
// encryption, patch data, Zip64 fields) is marked in a field of its own, which is checked, and
// writers fill the version in loosely (7-Zip on Unix puts its host's number in the high byte,
// others write 6.3 for plain entries). A version alone would refuse sound archives and catch nothing.
// Throws DamagedPayload for an encrypted entry or a patch, a method zip::methodRule does not
// know, and sizes no such entry can have: stored sizes that differ, an uncompressed size beyond
// the method's largest ratio to the compressed one, data shorter than the method's shortest
// stream, a folder entry with data.
void checkEntryClaims(const ZipEntry& entry);

}  // namespace zipstart
