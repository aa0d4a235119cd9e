/*
 * Compresses each file into one zstd frame, reusing a single context for all of them. begin()
 * starts a frame, and add() then takes the file piece by piece, appending output to the caller's
 * vector until the piece marked last closes the frame.
 */
#include "tool/zstd_encoder.h"

#include <zstd.h>

#include <new>
#include <stdexcept>
#include <string>

#include "launcher/zip/format.h"
#include "tool/encoded_output.h"

namespace zipstart {

void ZstdEncoder::ContextDeleter::operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }

ZstdEncoder::ZstdEncoder(int level) : context_(ZSTD_createCCtx()) {
  if (!context_ || ZSTD_isError(ZSTD_CCtx_setParameter(context_.get(), ZSTD_c_compressionLevel, level)) ||
      ZSTD_isError(ZSTD_CCtx_setParameter(context_.get(), ZSTD_c_checksumFlag, 0)) ||
      ZSTD_isError(ZSTD_CCtx_setParameter(context_.get(), ZSTD_c_contentSizeFlag, 1)))
    throw std::bad_alloc();
}

ZstdEncoder::~ZstdEncoder() = default;

std::uint16_t ZstdEncoder::method() const { return zip::method::kZstd; }

void ZstdEncoder::begin(std::uint64_t size) {
  // Resets the session only, so the parameters set in the constructor stay in force.
  ZSTD_CCtx_reset(context_.get(), ZSTD_reset_session_only);
  ZSTD_CCtx_setPledgedSrcSize(context_.get(), size);
}

void ZstdEncoder::add(const char* data, std::size_t count, bool last, std::vector<char>& out) {
  ZSTD_inBuffer input = {data, count, 0};
  for (;;) {
    ZSTD_outBuffer output = {appendRoom(out), kEncodedStep, 0};
    const std::size_t left = ZSTD_compressStream2(context_.get(), &output, &input, last ? ZSTD_e_end : ZSTD_e_continue);
    keepWritten(out, kEncodedStep - output.pos);
    if (ZSTD_isError(left)) throw std::runtime_error(std::string("zstd cannot compress: ") + ZSTD_getErrorName(left));
    // The last piece is done when zstd has nothing left to flush, even if its input was used up
    // earlier; other pieces need only be consumed.
    if (last ? left == 0 : input.pos == input.size) return;
  }
}

}  // namespace zipstart
