#include "tool/deflate_comparison.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "launcher/extraction/entry_data.h"
#include "launcher/extraction/solid_run.h"
#include "launcher/zip/format.h"
#include "launcher/zip/solid_layout.h"
#include "tool/entry_encoder.h"
#include "tool/ordered_work.h"

namespace zipstart {

namespace {

bool isStoredOrDeflated(const ZipEntry& entry) {
  return entry.method == zip::method::kStored || entry.method == zip::method::kDeflated;
}

// Hands the pieces of one entry's decoded data to `take`.
using DataReader = std::function<void(const PieceTaker& take)>;

// What deflate makes of one entry's data, read by `read`, or its size when that is not smaller.
std::uint64_t deflatedSize(const ZipEntry& entry, const DataReader& read, EntryEncoder& encoder) {
  std::uint64_t size = 0, decoded = 0;
  std::vector<char> out;
  encoder.begin(entry.uncompressedSize);
  read([&](const char* piece, std::size_t count) {
    decoded += count;
    encoder.add(piece, count, decoded == entry.uncompressedSize, out);
    size += out.size();
    out.clear();
  });
  return std::min(size, entry.uncompressedSize);
}

CompressionChoice defaultDeflate() {
  const CompressionMethod& method = compressionOf(Compression::kDeflate);
  return {&method, method.defaultLevel};
}

// The solid stream's members deflated one by one: the stream decoded once, on its own thread,
// the members deflated on the file threads.
std::uint64_t deflatedMembersSize(PayloadView archive, const ZipStructure& structure) {
  std::atomic<std::uint64_t> total{0};
  runOnSolidStream(archive, structure, [&total] {
    auto data = std::make_shared<EntryData>();
    auto encoder = std::shared_ptr<EntryEncoder>(makeEntryEncoder(defaultDeflate()));
    return [&total, data, encoder](const ZipEntry& member, Decoder& decoded) {
      total += deflatedSize(
          member, [&](const PieceTaker& take) { data->read(decoded, nullptr, member, take); }, *encoder);
    };
  });
  return total;
}

}  // namespace

bool hasOtherMethods(const ZipStructure& structure) {
  return !std::all_of(structure.entries.begin(), structure.entries.end(), isStoredOrDeflated);
}

std::uint64_t deflatedDataSize(PayloadView archiveView, const ZipStructure& structure) {
  const char* archive = archiveView.data;
  const std::vector<ZipEntry>& entries = structure.entries;
  std::vector<std::uint64_t> sizes(entries.size());
  const CompressionChoice deflate = defaultDeflate();
  const auto newMeasurer = [&]() -> OrderedProducer {
    auto data = std::make_shared<EntryData>();
    auto encoder = std::shared_ptr<EntryEncoder>(makeEntryEncoder(deflate));
    return [&, data, encoder](std::size_t index) {
      const ZipEntry& entry = entries[index];
      // Packing stores an empty file.
      if (entry.uncompressedSize == 0 || !hasOwnData(entry))
        sizes[index] = 0;  // an empty file, or a solid member (deflatedMembersSize)
      else
        sizes[index] =
            isStoredOrDeflated(entry)
                ? entry.compressedSize
                : deflatedSize(
                      entry, [&](const PieceTaker& take) { data->read(archive + entry.dataOffset, entry, take); },
                      *encoder);
    };
  };
  std::uint64_t total = 0;
  // Nothing waits in memory: each result is a number.
  runInOrder(
      entries.size(), packThreads(), 0, [](std::size_t) { return 0; }, newMeasurer,
      [&](std::size_t index) { total += sizes[index]; });
  return total + deflatedMembersSize(archiveView, structure);
}

}  // namespace zipstart
