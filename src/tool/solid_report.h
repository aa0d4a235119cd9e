// What `inspect` says about a solid stream: where it lies, what it holds, its window.
#pragma once

#include <ostream>

#include "launcher/zip/listing.h"

namespace zipstart {

// For an archive with a solid stream (`structure`, what checkPayload found), writes the stream's
// lines: its place and size, its files, its window. Writes nothing for an archive without one.
void reportSolidStream(const ZipStructure& structure, std::ostream& out);

}  // namespace zipstart
