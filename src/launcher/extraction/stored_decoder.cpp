/*
 * Hands a stored entry's bytes to the taker as consecutive slices of at most kPieceSize, pointing
 * straight into the caller's data without a copy.
 */
#include "launcher/extraction/stored_decoder.h"

#include <algorithm>

#include "launcher/extraction/piece_size.h"

namespace zipstart {

void StoredDecoder::decode(const char* data, const ZipEntry& entry, const PieceTaker& take) {
  for (std::uint64_t offset = 0; offset < entry.compressedSize; offset += kPieceSize)
    take(data + offset, static_cast<std::size_t>(std::min<std::uint64_t>(kPieceSize, entry.compressedSize - offset)));
}

}  // namespace zipstart
