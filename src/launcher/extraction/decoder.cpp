#include "launcher/extraction/decoder.h"

#include "launcher/extraction/deflate_decoder.h"
#include "launcher/extraction/lzma_decoder.h"
#include "launcher/extraction/stored_decoder.h"
#include "launcher/extraction/zstd_decoder.h"
#include "launcher/zip/format.h"

namespace zipstart {

std::unique_ptr<Decoder> makeDecoder(std::uint16_t method) {
  switch (method) {
    case zip::method::kStored:
      return std::make_unique<StoredDecoder>();
    case zip::method::kDeflated:
      return std::make_unique<DeflateDecoder>();
    case zip::method::kLzma:
      return std::make_unique<LzmaDecoder>();
    case zip::method::kZstd:
      return std::make_unique<ZstdDecoder>(kEntryZstdWindowLog);
    default:
      return nullptr;
  }
}

}  // namespace zipstart
