#include "launcher/zip/lzma_header.h"

#include <algorithm>
#include <string>

#include "launcher/zip/format.h"
#include "launcher/zip/limits.h"

namespace zipstart {

namespace {

constexpr unsigned kMaxLiteralBits = 4, kMaxPositionBits = 4;
constexpr unsigned kLiteralContextValues = 9, kLiteralPositionValues = 5;

}  // namespace

LzmaHeader readLzmaHeader(const ByteView& data, const ZipEntry& entry) {
  const ByteView header = data.slice(0, zip::lzma::kHeaderSize, aboutEntry(entry.name, "its LZMA header"));
  if (header.u16(zip::lzma::kPropertiesSizeAt) != zip::lzma::kPropertiesSize)
    throw damagedEntry(entry.name, "its LZMA properties are " +
                                       std::to_string(header.u16(zip::lzma::kPropertiesSizeAt)) + " bytes, not 5");
  const unsigned properties = header.u8(zip::lzma::kPropertiesAt);
  LzmaHeader fields;
  fields.literalContextBits = properties % kLiteralContextValues;
  fields.literalPositionBits = properties / kLiteralContextValues % kLiteralPositionValues;
  fields.positionBits = properties / (kLiteralContextValues * kLiteralPositionValues);
  if (fields.literalContextBits + fields.literalPositionBits > kMaxLiteralBits ||
      fields.positionBits > kMaxPositionBits)
    throw damagedEntry(entry.name, "its LZMA properties byte " + std::to_string(properties) +
                                       " is no valid lc/lp/pb (lc + lp and pb at most 4)");
  const std::uint64_t dictionary = header.u32(zip::lzma::kDictionaryAt);
  fields.window = std::min(dictionary, entry.uncompressedSize);
  if (fields.window > limits::kMaxLzmaWindow)
    throw damagedEntry(entry.name, "its LZMA dictionary of " + std::to_string(dictionary) +
                                       " bytes needs a window of " + std::to_string(fields.window) +
                                       " bytes, more than the launcher's " + std::to_string(limits::kMaxLzmaWindow));
  return fields;
}

}  // namespace zipstart
