// The header of a zstd frame (RFC 8878, 3.1.1), read without the zstd library so that the ZIP
// reader can judge a solid stream before anything decodes it.
#pragma once

#include <cstdint>
#include <optional>

#include "launcher/zip/byte_view.h"

namespace zipstart {

struct ZstdFrameHeader {
  std::uint64_t windowSize = 0;              // what the decoder must hold, in bytes
  std::optional<std::uint64_t> contentSize;  // the decoded size, when the frame states it
  bool needsDictionary = false;              // a dictionary id other than 0
};

// Reads the frame header at the start of `frame`. Throws DamagedPayload, naming `what`, when
// `frame` does not start with the zstd magic number, is too short for its header, or sets the
// reserved bit.
ZstdFrameHeader readZstdFrameHeader(const ByteView& frame, const std::string& what);

}  // namespace zipstart
