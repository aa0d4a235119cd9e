// LZMA entries (method 14), decoded with liblzma's raw LZMA1 decoder into one piece-sized buffer.
#pragma once

#include <vector>

#include "launcher/extraction/decoder.h"

namespace zipstart {

// Takes the entry's uncompressed size as the stream's end, with or without an end marker after it
// (general-purpose bit 1 says which; a marker anywhere else is damage). The decoder's window, the
// dictionary or the entry's size when smaller (zip/lzma_header.h), is allocated for each entry and
// freed after it.
class LzmaDecoder : public Decoder {
 public:
  LzmaDecoder();
  // Throws DamagedPayload when the data is no valid LZMA stream or ends before the listed size;
  // std::bad_alloc when the window cannot be allocated.
  void decode(const char* data, const ZipEntry& entry, const PieceTaker& take) override;

 private:
  std::vector<char> buffer_;
};

}  // namespace zipstart
