// The central directory's records: what each entry claims, checked on its own.
#pragma once

#include <vector>

#include "launcher/zip/byte_view.h"
#include "launcher/zip/directory_location.h"
#include "launcher/zip/listing.h"

namespace zipstart {

// Reads the `directory.entries` records that must fill the directory exactly, resolving Zip64
// fields, and checks each entry's own claims (see checkZipStructure). Every entry's headerOffset
// is where its local header must lie, not yet looked at; dataOffset is left 0. Throws
// DamagedPayload.
std::vector<ZipEntry> readCentralDirectory(const ByteView& bytes, const DirectoryLocation& directory);

}  // namespace zipstart
