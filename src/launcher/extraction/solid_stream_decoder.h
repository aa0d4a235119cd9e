// Decoding the solid stream (docs/solid-layout.md) into its members' pieces.
#pragma once

#include "launcher/extraction/solid_pieces.h"
#include "launcher/seam/system.h"
#include "launcher/zip/listing.h"

namespace zipstart {

// Decodes the stream of `structure` (what checkArchive found in `archive`) from its first byte to
// its frame's end with one zstd decoder (its window at most 128 MiB and zstd's block buffers, some
// 130 KiB), and puts each member's data into `pieces` as pieces of at most kPieceSize bytes, in
// order. Throws DamagedPayload, naming the member being decoded, when the frame cannot be decoded
// or ends inside a member; after the last member, when it decodes to more, does not end there or
// is followed by other bytes. Throws SolidPieces::Stopped once `pieces` recorded a failure.
void decodeSolidStream(PayloadView archive, const ZipStructure& structure, SolidPieces& pieces);

}  // namespace zipstart
