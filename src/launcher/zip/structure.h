// A structural check of a whole ZIP archive in memory, before anything parses it further or
// writes a byte of it, and the description of the archive that it yields.
#pragma once

#include <cstddef>

#include "launcher/zip/listing.h"

namespace zipstart {

// Checks `data` (`size` bytes: an optional prefix, the archive, up to limits::kMaxTrailingBytes of
// padding) and describes it. Refuses, by throwing DamagedPayload with a message that names the
// entry or record and the reason:
// - a missing end record; end records (Zip64 locator and end record included) that disagree or
//   place the central directory anywhere but right before them;
// - a central directory entry that does not lie inside the directory, or a directory holding
//   more or fewer entries or bytes than the end record says;
// - a local header that is missing, does not sit where its entry says, or disagrees with it on
//   name, method, flags, CRC or sizes; a data descriptor (signed or not) that is missing or
//   disagrees;
// - records that overlap, or bytes between the first local header and the end record that belong
//   to no record (the extractor would read them as records);
// - extra fields that are not a sequence of blocks, two blocks of one kind, or Zip64 blocks too
//   short for their deferred fields;
// - encrypted or patch entries, methods without a decoder (zip/methods.h), LZMA headers the
//   decoder cannot take or whose window exceeds limits::kMaxLzmaWindow, multi-disk archives;
// - sizes no entry can have: stored sizes that differ, an uncompressed size beyond the method's
//   largest ratio, a folder entry with data, more entries than limits::kMaxEntries;
// - a solid layout (solid_layout.h) whose members do not cover its stream exactly once, or whose
//   frame does not state its size or needs a window above 128 MiB; the stream's entry is then
//   left out of the entries, which list only what is written.
// "Version needed to extract" is not read (see entry_claims.h). Names are neither decoded nor
// judged here (see stored_names.h, name_check.h). Allocates nothing before the entry count is
// known to be possible.
ZipStructure checkZipStructure(const char* data, std::size_t size);

}  // namespace zipstart
