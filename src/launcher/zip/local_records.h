// The local records (header, data, data descriptor) that the central directory points at.
#pragma once

#include <cstdint>
#include <vector>

#include "launcher/zip/byte_view.h"
#include "launcher/zip/directory_location.h"
#include "launcher/zip/listing.h"

namespace zipstart {

// Checks that every entry's local header (but a solid member's, which has none) lies where the entry says and agrees
// with it on name, method, flags, CRC and sizes (a header that defers them to a data descriptor: zero or the same
// values, and a descriptor, with or without its signature, that agrees); and that the local records lie back
// to back from the first one to the central directory, neither overlapping nor leaving bytes
// between them. Sets the dataOffset of each entry it checked. Returns the offset of the first record (the directory's
// when there are no entries). Throws DamagedPayload.
std::uint64_t checkLocalRecords(const ByteView& bytes, const DirectoryLocation& directory,
                                std::vector<ZipEntry>& entries);

}  // namespace zipstart
