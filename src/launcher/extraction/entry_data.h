// Reading one checked entry's data as it will be written: decoded, bounded, its CRC compared.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "launcher/extraction/decoder.h"
#include "launcher/zip/listing.h"

namespace zipstart {

// Reads entries through one decoder per method, each made when the first entry of its method
// comes and kept for the rest (a deflate decoder holds a 1 MiB buffer). One reader per thread: it
// is not shared.
class EntryData {
 public:
  // Hands `take` the data of `entry`, read from `data` (its `entry.compressedSize` bytes), decoded
  // by its method, a piece at a time. Never hands on more than the entry's uncompressed size:
  // throws DamagedPayload as soon as the data decodes to more, when it cannot be decoded, and,
  // after the last piece, when it ends short or its CRC differs. What `take` throws passes through.
  // The entry's method must be one the structural check accepted.
  void read(const char* data, const ZipEntry& entry, const PieceTaker& take);
  // The same with the data decoded by `decoder` (a solid member's pieces) instead of its method's.
  void read(Decoder& decoder, const char* data, const ZipEntry& entry, const PieceTaker& take);

 private:
  Decoder& decoderFor(std::uint16_t method);

  std::map<std::uint16_t, std::unique_ptr<Decoder>> decoders_;
};

}  // namespace zipstart
