// One compression method's decoder: the interface every method of the extraction implements, one
// file per method, and the set of them that one thread reads entries with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "launcher/zip/listing.h"

namespace zipstart {

// Takes `count` bytes of an entry's data at `piece`, in order.
using PieceTaker = std::function<void(const char* piece, std::size_t count)>;

class Decoder {
 public:
  virtual ~Decoder() = default;

  // Hands `take` the data decoded from `entry.compressedSize` bytes at `data`, a piece at a time,
  // up to the end of the method's stream. Throws DamagedPayload when the bytes are not a valid
  // stream of the method or run out before it ends. Bounds and the CRC are the caller's (each
  // piece is handed on before the next is decoded, so the caller can stop at the first byte too
  // many). What `take` throws passes through. A decoder may keep buffers between entries: one
  // decoder per thread.
  virtual void decode(const char* data, const ZipEntry& entry, const PieceTaker& take) = 0;
};

// A new decoder for `method`, one that zip::methodRule knows; nullptr for any other.
std::unique_ptr<Decoder> makeDecoder(std::uint16_t method);

}  // namespace zipstart
