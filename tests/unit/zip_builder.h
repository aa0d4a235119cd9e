// Small ZIP archives written field by field, and in-place edits of their fields, for tests that
// damage an archive one field at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zip_builder {

// One entry; the modifiers return a changed copy: Entry("a.txt", "text").deflated().streamed().
struct Entry {
  explicit Entry(std::string name, std::string content = "") : name(std::move(name)), content(std::move(content)) {}

  Entry deflated() const {
    return with([](Entry& e) { e.method = 8; });
  }
  // One zstd frame (method 93), with its content size and no checksum, as pack writes it.
  Entry zstd() const {
    return with([](Entry& e) { e.method = 93; });
  }
  // CRC and sizes in a data descriptor; zero in the local header.
  Entry streamed() const {
    return with([](Entry& e) { e.descriptor = true; });
  }
  // The data descriptor without its optional signature (Go's writer).
  Entry unsignedDescriptor() const {
    return with([](Entry& e) {
      e.descriptor = true;
      e.descriptorSignature = false;
    });
  }
  // Method 14: `stream`, raw LZMA data of `content`, after a header with the LZMA properties
  // `properties` (lc/lp/pb) and `dictionary`; general-purpose bit 1 set when it ends in a marker.
  Entry lzma(std::string stream, bool endMarker, std::uint8_t properties = 0x5D,
             std::uint32_t dictionary = 1u << 16) const;
  // General-purpose flags besides the data descriptor's, in both headers.
  Entry withFlags(std::uint16_t bits) const {
    return with([&](Entry& e) { e.flags = bits; });
  }
  // Sizes (and the central header's offset) deferred to Zip64 extra blocks.
  Entry zip64() const {
    return with([](Entry& e) { e.zip64Fields = true; });
  }
  // Further extra blocks, in both headers.
  Entry withExtra(std::string blocks) const {
    return with([&](Entry& e) { e.extra = blocks; });
  }
  // `data` as the entry's data, with `method`; the sizes and CRC still describe the content.
  Entry storedAs(std::string data, std::uint16_t method) const {
    return with([&](Entry& e) {
      e.data = data;
      e.method = method;
    });
  }
  Entry withCrc(std::uint32_t value) const {
    return with([&](Entry& e) { e.crc = value; });
  }
  // No local record of its own: its central record points at the local header of entry `index`
  // (an earlier one), as a solid member points at its stream's.
  Entry sharingHeaderOf(std::size_t index) const {
    return with([&](Entry& e) { e.sharedHeader = index; });
  }
  // Bytes after the entry's records that belong to no record.
  Entry followedBy(std::string gap) const {
    return with([&](Entry& e) { e.gapAfter = gap; });
  }

  std::string name;
  std::string content;
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  bool descriptor = false;
  bool descriptorSignature = true;
  bool zip64Fields = false;
  std::string extra;
  std::string gapAfter;
  std::optional<std::string> data;  // the data as stored, when it is not made from `content`
  std::optional<std::uint32_t> crc;
  std::optional<std::size_t> sharedHeader;

 private:
  template <typename Change>
  Entry with(Change change) const {
    Entry copy = *this;
    change(copy);
    return copy;
  }
};

struct Options {
  std::string prefix;               // bytes before the archive
  bool offsetsCountPrefix = false;  // the archive's offsets count from the start of `prefix`
  bool zip64End = false;            // a Zip64 end record and locator; end record fields deferred
  std::string comment;
  std::string padding;  // bytes after the end record
};

// Where the records lie, as offsets into `bytes`.
struct Archive {
  std::string bytes;
  std::vector<std::size_t> local;    // per entry
  std::vector<std::size_t> central;  // per entry
  std::size_t directory = 0;
  std::size_t zip64End = 0;  // 0 when there is none
  std::size_t locator = 0;
  std::size_t end = 0;
};

Archive build(const std::vector<Entry>& entries, const Options& options = {});

// The raw deflate form of `content`, as a ZIP entry stores it.
std::string deflate(const std::string& content);

// One zstd frame of `content` (zstd's library defaults: its size in the header, no checksum).
std::string zstd(const std::string& content);

std::uint32_t crc32(const std::string& content);

// A zstd frame of raw blocks holding `content`, its header as given: a window descriptor (the
// window 2^(10 + descriptor / 8), for a descriptor that is a multiple of 8), and an 8-byte content
// size unless it is left out.
struct FrameHeader {
  std::uint8_t windowDescriptor = 7 << 3;    // 128 KiB
  std::optional<std::uint64_t> contentSize;  // default: the content's size
  bool leaveOutContentSize = false;
  std::uint8_t dictionaryId = 0;
};
std::string zstdFrame(const std::string& content, const FrameHeader& header = {});

std::uint32_t get32(const std::string& bytes, std::size_t at);
void put16(std::string& bytes, std::size_t at, std::uint16_t value);
void put32(std::string& bytes, std::size_t at, std::uint32_t value);
void put64(std::string& bytes, std::size_t at, std::uint64_t value);

}  // namespace zip_builder
