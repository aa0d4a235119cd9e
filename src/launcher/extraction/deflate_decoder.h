// Deflated entries (method 8), inflated with zlib into one piece-sized buffer.
#pragma once

#include <vector>

#include "launcher/extraction/decoder.h"

namespace zipstart {

class DeflateDecoder : public Decoder {
 public:
  DeflateDecoder();
  // Throws DamagedPayload when the data is no valid raw deflate stream or ends before its end
  // block, even when what came out so far has the listed length.
  void decode(const char* data, const ZipEntry& entry, const PieceTaker& take) override;

 private:
  std::vector<char> buffer_;
};

}  // namespace zipstart
