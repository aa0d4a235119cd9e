#include "launcher/extraction/lzma_decoder.h"

#include <lzma.h>

#include <algorithm>
#include <new>
#include <string>

#include "launcher/extraction/piece_size.h"
#include "launcher/zip/damaged_payload.h"
#include "launcher/zip/format.h"
#include "launcher/zip/lzma_header.h"

namespace zipstart {

namespace {

constexpr std::uint32_t kSizeHalfBits = 32;

// The raw decoder's filter for `header`: LZMA1 with the entry's size given, so that a stream
// without an end marker stops there. The marker is allowed too, but only right at that size,
// so bit 1 changes nothing that is written and a writer that sets it loosely is still read.
lzma_options_lzma optionsFor(const LzmaHeader& header, const ZipEntry& entry) {
  lzma_options_lzma options{};
  options.lc = header.literalContextBits;
  options.lp = header.literalPositionBits;
  options.pb = header.positionBits;
  options.dict_size = static_cast<std::uint32_t>(std::max<std::uint64_t>(header.window, LZMA_DICT_SIZE_MIN));
  options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  options.ext_size_low = static_cast<std::uint32_t>(entry.uncompressedSize);
  options.ext_size_high = static_cast<std::uint32_t>(entry.uncompressedSize >> kSizeHalfBits);
  return options;
}

// liblzma's decoder state, ended on every way out.
struct RawDecoder {
  lzma_stream stream = LZMA_STREAM_INIT;
  RawDecoder(lzma_options_lzma& options, const ZipEntry& entry) {
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    const lzma_ret result = lzma_raw_decoder(&stream, filters);
    if (result == LZMA_MEM_ERROR) throw std::bad_alloc();
    if (result != LZMA_OK) throw damagedEntry(entry.name, "its LZMA properties are not supported");
  }
  ~RawDecoder() { lzma_end(&stream); }
};

std::string failure(lzma_ret result) {
  switch (result) {
    case LZMA_DATA_ERROR:
      return "its data is no valid LZMA stream";
    case LZMA_BUF_ERROR:
      return "its data ends inside its LZMA stream";
    default:
      return "its LZMA stream cannot be decoded (liblzma error " + std::to_string(result) + ")";
  }
}

}  // namespace

LzmaDecoder::LzmaDecoder() : buffer_(kPieceSize) {}

void LzmaDecoder::decode(const char* data, const ZipEntry& entry, const PieceTaker& take) {
  const LzmaHeader header = readLzmaHeader(ByteView(data, entry.compressedSize), entry);
  lzma_options_lzma options = optionsFor(header, entry);
  RawDecoder decoder(options, entry);
  lzma_stream& stream = decoder.stream;
  stream.next_in = reinterpret_cast<const std::uint8_t*>(data) + zip::lzma::kHeaderSize;
  stream.avail_in = static_cast<std::size_t>(entry.compressedSize - zip::lzma::kHeaderSize);
  for (;;) {
    stream.next_out = reinterpret_cast<std::uint8_t*>(buffer_.data());
    stream.avail_out = buffer_.size();
    // All of the input is there from the start, so the decoder may finish.
    const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
    if (result == LZMA_MEM_ERROR) throw std::bad_alloc();
    if (result != LZMA_OK && result != LZMA_STREAM_END) throw damagedEntry(entry.name, failure(result));
    const std::size_t produced = buffer_.size() - stream.avail_out;
    if (produced > 0) take(buffer_.data(), produced);
    if (result == LZMA_STREAM_END) return;
  }
}

}  // namespace zipstart
