// A header's extra field, and the values its Zip64 block holds for the header's deferred fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "launcher/zip/byte_view.h"

namespace zipstart {

// The Zip64 block of one header's extra field. Its values are taken in the order of the fields
// that defer to it (uncompressed size, compressed size, local header offset, disk number), one
// for each field that holds 0xFFFF or 0xFFFFFFFF. The block may hold more than those (Commons
// Compress writes both sizes and the offset whenever it writes one): every reader takes the
// deferred fields from its front and ignores the rest, and what it gives must still agree between
// the local and the central record.
class Zip64Extra {
 public:
  // Throws DamagedPayload (naming `entry`) unless `extra` is exactly a sequence of blocks (see
  // extra_field.h) with at most one Zip64 block.
  Zip64Extra(const ByteView& extra, const std::string& entry);

  bool present() const { return present_; }

  // `stored`, or the next value of the block when `stored` defers to it. `width` is the value's
  // size in the block: 8 for a 4-byte field (deferred by 0xFFFFFFFF), 4 for the 2-byte disk
  // number (deferred by 0xFFFF). Throws DamagedPayload when the block is absent or too short.
  std::uint64_t resolve(std::uint64_t stored, std::size_t width);

  // A local header's sizes, {uncompressed, compressed}. A local block of at least 16 bytes begins
  // with both sizes, as the format asks (Python's zipfile writes them even where the header's own
  // fields do not defer), and a header field that does not defer must repeat its value; a shorter
  // block holds the deferred fields in order. Throws DamagedPayload when they disagree or the
  // block is too short.
  std::pair<std::uint64_t, std::uint64_t> localSizes(std::uint32_t uncompressed, std::uint32_t compressed);

 private:
  std::string entry_;
  ByteView block_;
  bool present_ = false;
  std::size_t taken_ = 0;
};

}  // namespace zipstart
