// zstd-compressed entries (method 93): one zstd frame per file, with the file's size in its
// header and no checksum of its own (the entry's CRC-32 covers the data).
#pragma once

#include <memory>

#include "tool/entry_encoder.h"

struct ZSTD_CCtx_s;

namespace zipstart {

class ZstdEncoder : public EntryEncoder {
 public:
  explicit ZstdEncoder(int level);
  ~ZstdEncoder() override;

  std::uint16_t method() const override;
  void begin(std::uint64_t size) override;
  void add(const char* data, std::size_t count, bool last, std::vector<char>& out) override;

 private:
  struct ContextDeleter {
    void operator()(ZSTD_CCtx_s* context) const;
  };

  std::unique_ptr<ZSTD_CCtx_s, ContextDeleter> context_;
};

}  // namespace zipstart
