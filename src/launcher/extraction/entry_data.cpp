#include "launcher/extraction/entry_data.h"

#include <zlib.h>

#include <stdexcept>
#include <string>

#include "launcher/zip/damaged_payload.h"

namespace zipstart {

Decoder& EntryData::decoderFor(std::uint16_t method) {
  std::unique_ptr<Decoder>& decoder = decoders_[method];
  if (!decoder) decoder = makeDecoder(method);
  // The structural check refuses every method without a decoder before any data is read.
  if (!decoder) throw std::logic_error("no decoder for compression method " + std::to_string(method));
  return *decoder;
}

void EntryData::read(const char* data, const ZipEntry& entry, const PieceTaker& take) {
  read(decoderFor(entry.method), data, entry, take);
}

void EntryData::read(Decoder& decoder, const char* data, const ZipEntry& entry, const PieceTaker& take) {
  std::uint64_t copied = 0;
  uLong crc = crc32(0, nullptr, 0);
  // Refuses the first byte past the entry's uncompressed size, before it is handed on.
  const auto checkedTake = [&](const char* piece, std::size_t count) {
    if (count > entry.uncompressedSize - copied)
      throw damagedEntry(
          entry.name, "its data decodes to more than the listed " + std::to_string(entry.uncompressedSize) + " bytes");
    copied += count;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(piece), static_cast<uInt>(count));
    take(piece, count);
  };
  decoder.decode(data, entry, checkedTake);
  if (copied != entry.uncompressedSize)
    throw damagedEntry(entry.name, "its data ends after " + std::to_string(copied) + " of the listed " +
                                       std::to_string(entry.uncompressedSize) + " bytes");
  if (crc != entry.crc) throw damagedEntry(entry.name, "its data does not match its CRC");
}

}  // namespace zipstart
