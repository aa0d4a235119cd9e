// Zstandard entries (method 93): one or more zstd frames, decoded with zstd's streaming decoder
// into one piece-sized buffer.
#pragma once

#include <memory>
#include <vector>

#include "launcher/extraction/decoder.h"

struct ZSTD_DCtx_s;

namespace zipstart {

// The largest window any zstd data the launcher decodes may ask for: 128 MiB, what a 32-bit
// process can afford once beside a payload of up to 1 GiB.
inline constexpr int kLargestZstdWindowLog = 27;

// The largest window of a zstd entry. Each file thread decodes its entries with a window of its
// own, up to the entry's size: eight threads at 8 MiB hold 64 MiB at most. 8 MiB is the window of
// zstd's levels up to 19 at any input size, so only levels 20 to 22 write larger ones.
inline constexpr int kEntryZstdWindowLog = 23;

class ZstdDecoder : public Decoder {
 public:
  // Decodes frames whose window is at most 2^windowLog bytes (at most kLargestZstdWindowLog).
  explicit ZstdDecoder(int windowLog);
  ~ZstdDecoder() override;

  // Throws DamagedPayload when the data is not a sequence of whole zstd frames (a damaged frame,
  // one that ends early, bytes after the last one), when a frame's checksum differs, or when a
  // frame needs a larger window than this decoder allows, with the window it asks for.
  void decode(const char* data, const ZipEntry& entry, const PieceTaker& take) override;

 private:
  struct ContextDeleter {
    void operator()(ZSTD_DCtx_s* context) const;
  };

  int windowLog_;
  std::unique_ptr<ZSTD_DCtx_s, ContextDeleter> context_;
  std::vector<char> buffer_;
};

}  // namespace zipstart
