// Deflated entries (method 8): raw deflate with zlib, as every ZIP reader inflates it.
#pragma once

#include <zlib.h>

#include "tool/entry_encoder.h"

namespace zipstart {

class DeflateEncoder : public EntryEncoder {
 public:
  explicit DeflateEncoder(int level);
  ~DeflateEncoder() override;
  DeflateEncoder(const DeflateEncoder&) = delete;
  DeflateEncoder& operator=(const DeflateEncoder&) = delete;

  std::uint16_t method() const override;
  void begin(std::uint64_t size) override;
  void add(const char* data, std::size_t count, bool last, std::vector<char>& out) override;

 private:
  z_stream stream_ = {};
};

}  // namespace zipstart
