#include "tool/solid_compressor.h"

#include <string>

#include "launcher/zip/solid_format.h"
#include "tool/tool_error.h"

namespace zipstart {

namespace {

void require(std::size_t result, const char* what) {
  if (ZSTD_isError(result)) throw ToolError(std::string("zstd cannot ") + what + ": " + ZSTD_getErrorName(result));
}

// zstd's match tables at levels 19 to 21 suit windows of 8 to 64 MiB. Over the whole 128 MiB window
// of a stream of Windows programs, level 22's sizes found matches worth 1.3 % of the stream at
// level 19, for some 500 MiB of memory per worker; zstd shrinks them again for a smaller payload.
constexpr int kLargeTablesFrom = 19, kLargeTablesTo = 21;
constexpr int kLargeChainLog = 26, kLargeHashLog = 25;

// Each worker compresses a job of this many bytes with the window before it. Fixed, so that larger
// tables, from which zstd would derive jobs of 256 MiB, leave the work for as many workers.
constexpr int kJobSize = 64 << 20;

void enlargeTables(ZSTD_CCtx* context, int level) {
  if (level < kLargeTablesFrom || level > kLargeTablesTo) return;
  require(ZSTD_CCtx_setParameter(context, ZSTD_c_chainLog, kLargeChainLog), "take the chain table's size");
  require(ZSTD_CCtx_setParameter(context, ZSTD_c_hashLog, kLargeHashLog), "take the hash table's size");
}

}  // namespace

SolidCompressor::SolidCompressor(std::ostream& out, std::uint64_t contentSize, int level, unsigned workers)
    : out_(out), context_(ZSTD_createCCtx()), buffer_(ZSTD_CStreamOutSize()) {
  if (!context_) throw ToolError("zstd cannot allocate its compressor");
  require(ZSTD_CCtx_setParameter(context_, ZSTD_c_compressionLevel, level), "take the level");
  require(ZSTD_CCtx_setParameter(context_, ZSTD_c_windowLog, zip::solid::kMaxWindowLog), "take the window");
  require(ZSTD_CCtx_setParameter(context_, ZSTD_c_enableLongDistanceMatching, 1), "match over long distances");
  require(ZSTD_CCtx_setParameter(context_, ZSTD_c_contentSizeFlag, 1), "state the content size");
  require(ZSTD_CCtx_setParameter(context_, ZSTD_c_checksumFlag, 0), "leave out the checksum");
  enlargeTables(context_, level);
  require(ZSTD_CCtx_setParameter(context_, ZSTD_c_nbWorkers, static_cast<int>(workers)), "start its workers");
  require(ZSTD_CCtx_setParameter(context_, ZSTD_c_jobSize, kJobSize), "take the job size");
  require(ZSTD_CCtx_setPledgedSrcSize(context_, contentSize), "take the content size");
}

SolidCompressor::~SolidCompressor() { ZSTD_freeCCtx(context_); }

void SolidCompressor::add(const char* data, std::size_t size) {
  ZSTD_inBuffer input{data, size, 0};
  run(input, ZSTD_e_continue);
}

std::uint64_t SolidCompressor::finish() {
  ZSTD_inBuffer input{nullptr, 0, 0};
  run(input, ZSTD_e_end);
  return written_;
}

void SolidCompressor::run(ZSTD_inBuffer& input, ZSTD_EndDirective directive) {
  for (;;) {
    ZSTD_outBuffer output{buffer_.data(), buffer_.size(), 0};
    const std::size_t left = ZSTD_compressStream2(context_, &output, &input, directive);
    require(left, "compress the payload");
    out_.write(buffer_.data(), static_cast<std::streamsize>(output.pos));
    written_ += output.pos;
    const bool done = directive == ZSTD_e_end ? left == 0 : input.pos == input.size;
    if (done) return;
  }
}

}  // namespace zipstart
