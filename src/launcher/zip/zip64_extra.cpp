#include "launcher/zip/zip64_extra.h"

#include "launcher/zip/extra_field.h"

namespace zipstart {

Zip64Extra::Zip64Extra(const ByteView& extra, const std::string& entry) : entry_(entry) {
  const std::optional<ByteView> block = extraBlock(extra, zip::kZip64ExtraId, entry, "Zip64");
  present_ = block.has_value();
  if (block) block_ = *block;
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
  const auto agrees = [](std::uint32_t stored, std::uint64_t value) {
    return stored == zip::kDeferred32 || stored == value;
  };
  if (present_ && block_.size() >= kBothSizes) {
    const std::pair<std::uint64_t, std::uint64_t> both{block_.u64(0), block_.u64(8)};
    if (!agrees(uncompressed, both.first) || !agrees(compressed, both.second))
      throw damagedEntry(entry_, "its Zip64 extra block disagrees with its header's sizes");
    return both;
  }
  // A block too short for both holds the deferred fields in order, so evaluated in this order.
  const std::uint64_t uncompressedSize = resolve(uncompressed, 8);
  return {uncompressedSize, resolve(compressed, 8)};
}

}  // namespace zipstart
