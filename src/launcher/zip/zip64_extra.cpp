#include "launcher/zip/zip64_extra.h"

namespace zipstart {

Zip64Extra::Zip64Extra(const ByteView& extra, const std::string& entry) : entry_(entry) {
  std::uint64_t at = 0;
  while (at < extra.size()) {
    if (!extra.holds(at, zip::kExtraBlockHeaderSize))
      throw damagedEntry(entry, "its extra field ends inside a block header");
    const ByteView header = extra.slice(at, zip::kExtraBlockHeaderSize, "extra block");
    const std::uint64_t dataAt = at + zip::kExtraBlockHeaderSize;
    if (!extra.holds(dataAt, header.u16(2))) throw damagedEntry(entry, "an extra block runs past its extra field");
    if (header.u16(0) == zip::kZip64ExtraId) {
      if (present_) throw damagedEntry(entry, "its extra field holds two Zip64 blocks");
      present_ = true;
      block_ = extra.slice(dataAt, header.u16(2), "Zip64 block");
    }
    at = dataAt + header.u16(2);
  }
}

std::uint64_t Zip64Extra::resolve(std::uint64_t stored, std::size_t width) {
  const std::uint64_t deferred = width == 8 ? zip::kDeferred32 : zip::kDeferred16;
  if (stored != deferred) return stored;
  if (!present_) throw damagedEntry(entry_, "a field defers to a Zip64 extra block that is not there");
  if (!block_.holds(taken_, width))
    throw damagedEntry(entry_, "its Zip64 extra block is shorter than its deferred fields call for");
  const ByteView value = block_.slice(taken_, width, "Zip64 value");
  taken_ += width;
  return width == 8 ? value.u64(0) : value.u32(0);
}

std::pair<std::uint64_t, std::uint64_t> Zip64Extra::localSizes(std::uint32_t uncompressed, std::uint32_t compressed) {
  constexpr std::size_t kBothSizes = 2 * 8;
  if (!present_ || block_.size() != kBothSizes) {
    const std::pair<std::uint64_t, std::uint64_t> sizes{resolve(uncompressed, 8), resolve(compressed, 8)};
    requireAllTaken();
    return sizes;
  }
  const std::pair<std::uint64_t, std::uint64_t> sizes{block_.u64(0), block_.u64(8)};
  const auto agrees = [](std::uint32_t stored, std::uint64_t value) {
    return stored == zip::kDeferred32 || stored == value;
  };
  if (!agrees(uncompressed, sizes.first) || !agrees(compressed, sizes.second))
    throw damagedEntry(entry_, "its Zip64 extra block disagrees with its header's sizes");
  taken_ = kBothSizes;
  return sizes;
}

void Zip64Extra::requireAllTaken() const {
  if (taken_ != block_.size())
    throw damagedEntry(entry_, "its Zip64 extra block is longer than its deferred fields call for");
}

}  // namespace zipstart
