// One zstd frame written to a stream as its input arrives, on zstd's own worker threads.
#pragma once

#include <zstd.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace zipstart {

class SolidCompressor {
 public:
  // A frame of `contentSize` bytes (stated in its header) at `level`, with long-distance matching
  // over a window of zip::solid::kMaxWindowLog bits, written to `out`. zstd's streaming mode
  // with `workers` >= 1 gives the same bytes for any number of workers, so long as the input is
  // never handed over together with the end of the frame. Throws ToolError when zstd refuses.
  SolidCompressor(std::ostream& out, std::uint64_t contentSize, int level, unsigned workers);
  ~SolidCompressor();
  SolidCompressor(const SolidCompressor&) = delete;
  SolidCompressor& operator=(const SolidCompressor&) = delete;

  void add(const char* data, std::size_t size);
  // Ends the frame; returns its size in bytes.
  std::uint64_t finish();

 private:
  // Runs zstd on `input` with `directive` until it has taken the input (and, at the end, flushed
  // the whole frame), writing what it produces.
  void run(ZSTD_inBuffer& input, ZSTD_EndDirective directive);

  std::ostream& out_;
  ZSTD_CCtx* context_;
  std::vector<char> buffer_;
  std::uint64_t written_ = 0;
};

}  // namespace zipstart
