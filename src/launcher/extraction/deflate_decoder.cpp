#include "launcher/extraction/deflate_decoder.h"

#include <zlib.h>

#include <new>
#include <string>

#include "launcher/extraction/piece_size.h"
#include "launcher/zip/damaged_payload.h"

namespace zipstart {

namespace {

// zlib's convention for raw deflate data, as ZIP stores it: no zlib header, a 32 KiB window.
constexpr int kRawDeflateWindowBits = -15;

// zlib's inflate state, ended on every way out.
struct InflateState {
  z_stream stream = {};
  InflateState() {
    if (inflateInit2(&stream, kRawDeflateWindowBits) != Z_OK) throw std::bad_alloc();
  }
  ~InflateState() { inflateEnd(&stream); }
};

}  // namespace

DeflateDecoder::DeflateDecoder() : buffer_(kPieceSize) {}

void DeflateDecoder::decode(const char* data, const ZipEntry& entry, const PieceTaker& take) {
  InflateState state;
  z_stream& stream = state.stream;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  // A payload is one resource, so its entries' sizes fit zlib's 32-bit counts.
  stream.avail_in = static_cast<uInt>(entry.compressedSize);
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer_.data());
    stream.avail_out = static_cast<uInt>(buffer_.size());
    const int result = inflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
      throw damagedEntry(entry.name,
                         std::string("its data cannot be inflated: ") + (stream.msg ? stream.msg : zError(result)));
    const std::size_t produced = buffer_.size() - stream.avail_out;
    if (produced > 0) take(buffer_.data(), produced);
    if (result == Z_STREAM_END) return;
    if (produced == 0 && stream.avail_in == 0)
      throw damagedEntry(entry.name, "its data ends inside its deflate stream");
  }
}

}  // namespace zipstart
