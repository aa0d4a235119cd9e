/*
 * Decodes a zstd entry by streaming its frames through one context and one reused buffer, handing
 * each filled part to the taker. The context and its window limit are set up once and serve one
 * entry after another, so an object can work on only one entry at a time. Refusals become
 * DamagedPayload with a reason worked out from zstd's error code and, for an oversized window,
 * from the frame's own header.
 */
#include "launcher/extraction/zstd_decoder.h"

#define ZSTD_STATIC_LINKING_ONLY  // ZSTD_getFrameHeader, to name the window a refused frame asks for
#include <zstd.h>
#include <zstd_errors.h>

#include <new>
#include <stdexcept>
#include <string>

#include "launcher/extraction/piece_size.h"
#include "launcher/zip/damaged_payload.h"

namespace zipstart {

namespace {

constexpr unsigned long long kMiB = 1024 * 1024;

// Only whole MiB are shortened, so a window just above the limit does not look equal to it:
// 8388608 gives "8 MiB", 8388609 gives "8388609 bytes".
std::string sizeText(unsigned long long bytes) {
  return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB" : std::to_string(bytes) + " bytes";
}

// Why zstd refused the frame starting at `frame` (`size` bytes to the end of the entry's data).
std::string failureReason(std::size_t error, const char* frame, std::size_t size, int windowLog) {
  switch (ZSTD_getErrorCode(error)) {
    case ZSTD_error_frameParameter_windowTooLarge: {
      ZSTD_frameHeader header = {};
      // Zero means the header was read whole; otherwise windowSize cannot be relied on and the
      // text stays general.
      const std::string asked = ZSTD_getFrameHeader(&header, frame, size) == 0
                                    ? "a window of " + sizeText(header.windowSize)
                                    : "a larger window";
      return "its zstd frame needs " + asked + ", more than the " + sizeText(1ull << windowLog) +
             " the launcher decodes with";
    }
    case ZSTD_error_checksum_wrong:
      return "its data does not match its zstd frame's checksum";
    default:
      return std::string("its data cannot be decoded: ") + ZSTD_getErrorName(error);
  }
}

// After a frame, only another frame may follow.
void checkFrameFollows(const ZipEntry& entry, const char* rest, std::size_t size) {
  // A positive result, a header cut short, is let through here: the next decoding pass then
  // reports data that ends inside a frame.
  ZSTD_frameHeader header = {};
  if (ZSTD_isError(ZSTD_getFrameHeader(&header, rest, size)))
    throw damagedEntry(entry.name, std::to_string(size) + " bytes after its last zstd frame are no zstd frame");
}

}  // namespace

void ZstdDecoder::ContextDeleter::operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }

ZstdDecoder::ZstdDecoder(int windowLog) : windowLog_(windowLog), context_(ZSTD_createDCtx()), buffer_(kPieceSize) {
  if (windowLog_ > kLargestZstdWindowLog) throw std::logic_error("a zstd window larger than a 32-bit process affords");
  if (!context_ || ZSTD_isError(ZSTD_DCtx_setParameter(context_.get(), ZSTD_d_windowLogMax, windowLog_)))
    throw std::bad_alloc();
}

ZstdDecoder::~ZstdDecoder() = default;

void ZstdDecoder::decode(const char* data, const ZipEntry& entry, const PieceTaker& take) {
  // Drops whatever an earlier entry that failed midway left in the context, but keeps the window
  // limit set by the constructor.
  ZSTD_DCtx_reset(context_.get(), ZSTD_reset_session_only);
  // A payload is one resource of a 32-bit image, so an entry's size fits a size_t.
  ZSTD_inBuffer input = {data, static_cast<std::size_t>(entry.compressedSize), 0};
  std::size_t frameStart = 0;
  for (;;) {
    ZSTD_outBuffer output = {buffer_.data(), buffer_.size(), 0};
    const std::size_t result = ZSTD_decompressStream(context_.get(), &output, &input);
    if (ZSTD_isError(result))
      throw damagedEntry(entry.name, failureReason(result, data + frameStart, input.size - frameStart, windowLog_));
    // The next pass overwrites the buffer, so these bytes hold only during the call. Pieces may
    // already have been taken when a later error, such as a wrong checksum, throws.
    if (output.pos > 0) take(buffer_.data(), output.pos);
    if (result == 0) {
      if (input.pos == input.size) return;
      frameStart = input.pos;
      checkFrameFollows(entry, data + frameStart, input.size - frameStart);
    } else if (output.pos == 0 && input.pos == input.size) {
      // Used-up input alone proves nothing, since zstd may still hold decoded bytes; only a pass
      // that also yields no output shows that the frame is incomplete.
      throw damagedEntry(entry.name, "its data ends inside a zstd frame");
    }
  }
}

}  // namespace zipstart
