#include "tool/deflate_encoder.h"

#include <new>
#include <stdexcept>

#include "launcher/zip/format.h"
#include "tool/encoded_output.h"

namespace zipstart {

namespace {

// Raw deflate, as ZIP stores it: no zlib header, the largest window, zlib's default memory level.
constexpr int kRawDeflateWindowBits = -15;
constexpr int kMemoryLevel = 8;

}  // namespace

DeflateEncoder::DeflateEncoder(int level) {
  if (deflateInit2(&stream_, level, Z_DEFLATED, kRawDeflateWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::bad_alloc();
}

DeflateEncoder::~DeflateEncoder() { deflateEnd(&stream_); }

std::uint16_t DeflateEncoder::method() const { return zip::method::kDeflated; }

void DeflateEncoder::begin(std::uint64_t) { deflateReset(&stream_); }

void DeflateEncoder::add(const char* data, std::size_t count, bool last, std::vector<char>& out) {
  stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  stream_.avail_in = static_cast<uInt>(count);
  for (;;) {
    stream_.next_out = reinterpret_cast<Bytef*>(appendRoom(out));
    stream_.avail_out = static_cast<uInt>(kEncodedStep);
    const int result = deflate(&stream_, last ? Z_FINISH : Z_NO_FLUSH);
    keepWritten(out, stream_.avail_out);
    if (result == Z_STREAM_ERROR) throw std::logic_error("deflate was called out of order");
    if (last ? result == Z_STREAM_END : stream_.avail_in == 0 && stream_.avail_out != 0) return;
  }
}

}  // namespace zipstart
