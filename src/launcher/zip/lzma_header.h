// The header that opens an LZMA entry's data, and what the launcher accepts of it.
#pragma once

#include <cstdint>

#include "launcher/zip/byte_view.h"
#include "launcher/zip/listing.h"

namespace zipstart {

// The properties byte packs the three as (pb * 5 + lp) * 9 + lc.
struct LzmaHeader {
  unsigned literalContextBits = 0;   // lc
  unsigned literalPositionBits = 0;  // lp
  unsigned positionBits = 0;         // pb
  std::uint64_t window = 0;          // the dictionary size, or the uncompressed size when smaller
};

// The header of `entry`, an LZMA entry whose compressed bytes are `data`. Throws DamagedPayload,
// naming the entry, when the properties are not 5 bytes, their first byte is no valid lc/lp/pb
// (lc + lp at most 4 and pb at most 4, what the LZMA decoder supports), or the window exceeds
// limits::kMaxLzmaWindow. `data` must hold the method's shortest stream (methods.h).
LzmaHeader readLzmaHeader(const ByteView& data, const ZipEntry& entry);

}  // namespace zipstart
