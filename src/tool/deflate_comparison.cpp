#include "tool/deflate_comparison.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "launcher/extraction/entry_data.h"
#include "launcher/zip/format.h"
#include "tool/entry_encoder.h"
#include "tool/ordered_work.h"

namespace zipstart {

namespace {

bool isStoredOrDeflated(const ZipEntry& entry) {
  return entry.method == zip::method::kStored || entry.method == zip::method::kDeflated;
}

// What deflate makes of one entry's data, or its size when that is not smaller.
std::uint64_t deflatedSize(const char* archive, const ZipEntry& entry, EntryData& data, EntryEncoder& encoder) {
  std::uint64_t size = 0, decoded = 0;
  std::vector<char> out;
  encoder.begin(entry.uncompressedSize);
  data.read(archive + entry.dataOffset, entry, [&](const char* piece, std::size_t count) {
    decoded += count;
    encoder.add(piece, count, decoded == entry.uncompressedSize, out);
    size += out.size();
    out.clear();
  });
  return std::min(size, entry.uncompressedSize);
}

}  // namespace

bool hasOtherMethods(const ZipStructure& structure) {
  return !std::all_of(structure.entries.begin(), structure.entries.end(), isStoredOrDeflated);
}

std::uint64_t deflatedDataSize(const char* archive, const ZipStructure& structure) {
  const std::vector<ZipEntry>& entries = structure.entries;
  std::vector<std::uint64_t> sizes(entries.size());
  const CompressionMethod& method = compressionOf(Compression::kDeflate);
  const CompressionChoice deflate{&method, method.defaultLevel};
  const auto newMeasurer = [&]() -> OrderedProducer {
    auto data = std::make_shared<EntryData>();
    auto encoder = std::shared_ptr<EntryEncoder>(makeEntryEncoder(deflate));
    return [&, data, encoder](std::size_t index) {
      const ZipEntry& entry = entries[index];
      // Packing stores an empty file.
      if (entry.uncompressedSize == 0)
        sizes[index] = 0;
      else
        sizes[index] = isStoredOrDeflated(entry) ? entry.compressedSize : deflatedSize(archive, entry, *data, *encoder);
    };
  };
  std::uint64_t total = 0;
  // Nothing waits in memory: each result is a number.
  runInOrder(
      entries.size(), packThreads(), 0, [](std::size_t) { return 0; }, newMeasurer,
      [&](std::size_t index) { total += sizes[index]; });
  return total;
}

}  // namespace zipstart
