// Reading one checked entry's data as it will be written: inflated, bounded, its CRC compared.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "launcher/zip/listing.h"

namespace zipstart {

// Takes `count` bytes of an entry's data at `piece`, in order.
using PieceTaker = std::function<void(const char* piece, std::size_t count)>;

// Reads entries through one inflate buffer (1 MiB), allocated once for all of them; stored data is
// handed on straight from the image. One reader per thread: it is not shared.
class EntryData {
 public:
  EntryData();

  // Hands `take` the data of `entry`, read from `data` (its `entry.compressedSize` bytes), inflated
  // when deflated, a piece at a time. Never hands on more than the entry's uncompressed size:
  // throws DamagedPayload as soon as the data inflates to more, when it cannot be inflated, and,
  // after the last piece, when it ends short or its CRC differs. What `take` throws passes through.
  void read(const char* data, const ZipEntry& entry, const PieceTaker& take);

 private:
  std::vector<char> buffer_;
};

}  // namespace zipstart
