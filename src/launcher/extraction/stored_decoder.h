// Stored entries: their data is handed on straight from the image.
#pragma once

#include "launcher/extraction/decoder.h"

namespace zipstart {

class StoredDecoder : public Decoder {
 public:
  void decode(const char* data, const ZipEntry& entry, const PieceTaker& take) override;
};

}  // namespace zipstart
