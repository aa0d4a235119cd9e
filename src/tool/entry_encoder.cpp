#include "tool/entry_encoder.h"

#include "tool/deflate_encoder.h"
#include "tool/zstd_encoder.h"

namespace zipstart {

std::unique_ptr<EntryEncoder> makeEntryEncoder(const CompressionChoice& choice) {
  switch (choice.method->kind) {
    case Compression::kDeflate:
      return std::make_unique<DeflateEncoder>(choice.level);
    case Compression::kZstd:
      return std::make_unique<ZstdEncoder>(choice.level);
    case Compression::kSolid:
      break;  // one stream for all files, not an encoder per entry (solid_archive.h)
  }
  return nullptr;
}

}  // namespace zipstart
