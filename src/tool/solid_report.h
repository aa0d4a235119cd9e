// What `inspect` says about a solid stream: where it lies, what it holds and what it saves.
#pragma once

#include <cstddef>
#include <ostream>

#include "launcher/zip/listing.h"

namespace zipstart {

// For an archive with a solid stream (`structure`, what checkPayload found in `archive`'s `size`
// bytes), writes the stream's lines: its place and size, its files, its window, and the bytes it
// saves against the same files deflated one by one (as pack writes deflate: each file deflated at
// zlib's default level, stored when that does not shrink it). Decodes the whole stream for that,
// on the file threads; throws DamagedPayload as the launcher's check would. Writes nothing for
// an archive without a stream.
void reportSolidStream(const char* archive, std::size_t size, const ZipStructure& structure, std::ostream& out);

}  // namespace zipstart
