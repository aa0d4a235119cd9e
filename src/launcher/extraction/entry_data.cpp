#include "launcher/extraction/entry_data.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <string>

#include "launcher/zip/damaged_payload.h"
#include "launcher/zip/format.h"

namespace zipstart {

namespace {

// zlib's convention for raw deflate data, as ZIP stores it: no zlib header, a 32 KiB window.
constexpr int kRawDeflateWindowBits = -15;
// Large pieces: a big file is written in few calls, and inflated data is written from where zlib
// put it, with no copy in between.
constexpr std::size_t kPieceSize = 1024 * 1024;

// zlib's inflate state, ended on every way out.
struct InflateState {
  z_stream stream = {};
  InflateState() {
    if (inflateInit2(&stream, kRawDeflateWindowBits) != Z_OK) throw std::bad_alloc();
  }
  ~InflateState() { inflateEnd(&stream); }
};

// Hands `take` the deflated data of `entry` (its `compressedSize` bytes at `data`), inflated into
// `buffer` a piece at a time, up to the end of the deflate stream; throws DamagedPayload when the
// data is no valid deflate stream or runs out before its end.
template <typename Take>
void inflatePieces(const char* data, const ZipEntry& entry, std::vector<char>& buffer, Take take) {
  InflateState state;
  z_stream& stream = state.stream;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  // A payload is one resource, so its entries' sizes fit zlib's 32-bit counts.
  stream.avail_in = static_cast<uInt>(entry.compressedSize);
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
    stream.avail_out = static_cast<uInt>(buffer.size());
    const int result = inflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
      throw damagedEntry(entry.name,
                         std::string("its data cannot be inflated: ") + (stream.msg ? stream.msg : zError(result)));
    const std::size_t produced = buffer.size() - stream.avail_out;
    if (produced > 0) take(buffer.data(), produced);
    if (result == Z_STREAM_END) return;
    if (produced == 0 && stream.avail_in == 0)
      throw damagedEntry(entry.name, "its data ends inside its deflate stream");
  }
}

// Hands `take` the stored data of `entry` straight from the image, a piece at a time.
template <typename Take>
void storedPieces(const char* data, const ZipEntry& entry, Take take) {
  for (std::uint64_t offset = 0; offset < entry.compressedSize; offset += kPieceSize)
    take(data + offset, static_cast<std::size_t>(std::min<std::uint64_t>(kPieceSize, entry.compressedSize - offset)));
}

}  // namespace

EntryData::EntryData() : buffer_(kPieceSize) {}

void EntryData::read(const char* data, const ZipEntry& entry, const PieceTaker& take) {
  std::uint64_t copied = 0;
  uLong crc = crc32(0, nullptr, 0);
  // Refuses the first byte past the entry's uncompressed size, before it is handed on.
  const auto checkedTake = [&](const char* piece, std::size_t count) {
    if (count > entry.uncompressedSize - copied)
      throw damagedEntry(
          entry.name, "its data inflates to more than the listed " + std::to_string(entry.uncompressedSize) + " bytes");
    copied += count;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(piece), static_cast<uInt>(count));
    take(piece, count);
  };
  if (entry.method == zip::method::kDeflated)
    inflatePieces(data, entry, buffer_, checkedTake);
  else
    storedPieces(data, entry, checkedTake);
  if (copied != entry.uncompressedSize)
    throw damagedEntry(entry.name, "its data ends after " + std::to_string(copied) + " of the listed " +
                                       std::to_string(entry.uncompressedSize) + " bytes");
  if (crc != entry.crc) throw damagedEntry(entry.name, "its data does not match its CRC");
}

}  // namespace zipstart
