// What an archive's entries would take deflated, for inspect's comparison of methods.
#pragma once

#include <cstddef>
#include <cstdint>

#include "launcher/seam/system.h"
#include "launcher/zip/listing.h"

namespace zipstart {

// The bytes of entry data `pack --compress deflate` would write for the entries of `structure`
// (checked in `archive`): none for an empty file, a deflated entry's own size, a stored entry's
// size (what another method did not shrink is taken not to shrink deflated either), and any other
// entry decoded and deflated at deflate's default level, on packThreads() threads; a solid
// stream's members decoded from the stream and deflated on the file threads. Throws
// DamagedPayload for an entry whose data does not decode to its listed size and CRC.
std::uint64_t deflatedDataSize(PayloadView archive, const ZipStructure& structure);

// Whether `structure` holds an entry of a method other than stored and deflated.
bool hasOtherMethods(const ZipStructure& structure);

}  // namespace zipstart
