#include "tool/solid_report.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <vector>

#include "launcher/extraction/entry_data.h"
#include "launcher/extraction/solid_run.h"

namespace zipstart {

namespace {

// Counts what one file deflates to, a piece at a time, as a ZIP entry stores it (raw deflate).
class DeflatedSize {
 public:
  DeflatedSize() : buffer_(kBufferSize) {
    constexpr int kRawDeflate = -15, kMemoryLevel = 8;
    if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawDeflate, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK)
      throw std::bad_alloc();
  }
  ~DeflatedSize() { deflateEnd(&stream_); }
  DeflatedSize(const DeflatedSize&) = delete;
  DeflatedSize& operator=(const DeflatedSize&) = delete;

  void add(const char* piece, std::size_t count) { run(piece, count, Z_NO_FLUSH); }

  // The size of the whole deflated file; the counter is ready for the next file.
  std::uint64_t finish() {
    run(nullptr, 0, Z_FINISH);
    const std::uint64_t size = produced_;
    produced_ = 0;
    deflateReset(&stream_);
    return size;
  }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  void run(const char* piece, std::size_t count, int flush) {
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece));
    stream_.avail_in = static_cast<uInt>(count);
    int result = Z_OK;
    do {
      stream_.next_out = reinterpret_cast<Bytef*>(buffer_.data());
      stream_.avail_out = static_cast<uInt>(buffer_.size());
      result = deflate(&stream_, flush);
      produced_ += buffer_.size() - stream_.avail_out;
    } while (stream_.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
  }

  z_stream stream_ = {};
  std::vector<char> buffer_;
  std::uint64_t produced_ = 0;
};

// The members' data as pack's deflate would store them.
std::uint64_t deflatedMembers(const char* archive, std::size_t size, const ZipStructure& structure) {
  std::atomic<std::uint64_t> total{0};
  runOnSolidStream({archive, static_cast<std::uint32_t>(size)}, structure, [&total] {
    auto data = std::make_shared<EntryData>();
    auto deflated = std::make_shared<DeflatedSize>();
    return [data, deflated, &total](const ZipEntry& member, Decoder& decoded) {
      data->read(decoded, nullptr, member, [&](const char* piece, std::size_t count) { deflated->add(piece, count); });
      total += std::min(deflated->finish(), member.uncompressedSize);
    };
  });
  return total;
}

}  // namespace

void reportSolidStream(const char* archive, std::size_t size, const ZipStructure& structure, std::ostream& out) {
  if (!structure.solid) return;
  const SolidStream& stream = *structure.solid;
  out << "solid stream: " << stream.compressedSize << " bytes at offset " << stream.dataOffset << ", decoding to "
      << stream.decodedSize << " bytes of " << stream.members.size() << " files\n";
  out << "solid window: " << stream.windowSize << " bytes\n";
  const std::uint64_t deflated = deflatedMembers(archive, size, structure);
  const auto saved = static_cast<std::int64_t>(deflated) - static_cast<std::int64_t>(stream.compressedSize);
  out << "saved against deflate: " << saved << " bytes (the same files deflated: " << deflated << " bytes)\n";
}

}  // namespace zipstart
