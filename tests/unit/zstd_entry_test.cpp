/*
 * Runs zipstart::EntryData over zstd data in memory and compares what it hands on, or the message
 * it refuses with. Test data comes from zip_builder::zstd or, where the window matters, from
 * streamedFrame(). entryOf() describes that data truthfully, a test may then damage the data or
 * the entry, and read() turns either outcome into one string to compare.
 */
#include <gtest/gtest.h>
#define ZSTD_STATIC_LINKING_ONLY  // ZSTD_frameHeaderSize, to find the first block
#include <zstd.h>

#include <functional>
#include <string>
#include <vector>

#include "launcher/extraction/entry_data.h"
#include "launcher/zip/damaged_payload.h"
#include "launcher/zip/format.h"
#include "zip_builder.h"

namespace {

// A zstd frame with a window of 2^windowLog bytes and no content size, so that the window is not
// shrunk to the data: what a streaming writer of a large file leaves.
std::string streamedFrame(const std::string& content, int windowLog) {
  ZSTD_CCtx* context = ZSTD_createCCtx();
  // Sets the window the frame declares: 23 stands for 2^23 bytes, 8 MiB.
  ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, windowLog);
  std::string frame(ZSTD_compressBound(content.size()) + 64, '\0');
  ZSTD_outBuffer out = {frame.data(), frame.size(), 0};
  ZSTD_inBuffer in = {content.data(), content.size(), 0};
  // Must come before the ending call: if the first call already ended the frame, zstd would know
  // the whole size, write it in the header and fit the window to it.
  ZSTD_compressStream2(context, &out, &in, ZSTD_e_continue);
  ZSTD_inBuffer none = {nullptr, 0, 0};
  // A result other than 0 means that bytes are still waiting to be flushed, so one call may not
  // finish the frame.
  while (ZSTD_compressStream2(context, &out, &none, ZSTD_e_end) != 0) {
  }
  ZSTD_freeCCtx(context);
  frame.resize(out.pos);
  return frame;
}

// Takes the compressed size and the content separately, so the entry is right for any data that
// decodes to `content`.
zipstart::ZipEntry entryOf(const std::string& data, const std::string& content) {
  zipstart::ZipEntry entry;
  entry.name = "app.dll";
  entry.method = zipstart::zip::method::kZstd;
  entry.crc = zip_builder::crc32(content);
  entry.compressedSize = data.size();
  entry.uncompressedSize = content.size();
  return entry;
}

// What EntryData hands on for `entry`, or the refusal's message after "refused: ".
std::string read(const std::string& data, const zipstart::ZipEntry& entry) {
  std::string decoded;
  try {
    // `data` holds only the entry's own bytes, so its start is where reading begins. The pieces
    // are joined in the order they arrive, and dropped if a refusal follows.
    zipstart::EntryData().read(data.data(), entry, [&](const char* piece, std::size_t count) {
      decoded.append(piece, count);
    });
  } catch (const zipstart::DamagedPayload& refusal) {
    return std::string("refused: ") + refusal.what();
  }
  return decoded;
}

// Larger than one piece, so the data comes in several.
const std::string kContent = [] {
  std::string text;
  // 64-bit: an int overflows in i * 7919 before the text is long enough.
  for (long long i = 0; text.size() < 3 * 1024 * 1024; ++i) text += "line " + std::to_string(i * 7919 % 100003) + "\n";
  return text;
}();

TEST(ZstdEntryTest, DecodesOneFrameOrSeveralInPieces) {
  const std::string frame = zip_builder::zstd(kContent);
  EXPECT_EQ(read(frame, entryOf(frame, kContent)), kContent);
  const std::string half = kContent.substr(0, kContent.size() / 2);
  // Two complete frames in a row; the entry lists their joint size and the CRC of the whole
  // content.
  const std::string two = zip_builder::zstd(half) + zip_builder::zstd(kContent.substr(half.size()));
  EXPECT_EQ(read(two, entryOf(two, kContent)), kContent);
  const std::string empty = zip_builder::zstd("");
  EXPECT_EQ(empty.size(), 9u) << "the shortest frame, which the method's rule allows";
  EXPECT_EQ(read(empty, entryOf(empty, "")), "");
}

TEST(ZstdEntryTest, RefusesDataThatIsNotWhatItsEntryLists) {
  const std::string frame = zip_builder::zstd(kContent);
  struct Row {
    std::string label;
    std::function<void(std::string& data, zipstart::ZipEntry& entry)> damage;
    std::string refusal;
  };
  // The low three bits of a block header are the last-block flag and a two-bit type, so 0x06 sets
  // the type to 3, the reserved one. Rows that change the data's length also correct
  // compressedSize, so that the refusal comes from the frames and not from a wrong length.
  const std::vector<Row> rows = {
      {"a damaged frame header", [](std::string& d, zipstart::ZipEntry&) { d[0] ^= 0x55; }, "cannot be decoded"},
      {"a block of the reserved type",
       [](std::string& d, zipstart::ZipEntry&) { d[ZSTD_frameHeaderSize(d.data(), d.size())] |= 0x06; },
       "cannot be decoded"},
      {"a frame that ends early",
       [](std::string& d, zipstart::ZipEntry& e) { d.resize(d.size() / 2), e.compressedSize = d.size(); },
       "ends inside a zstd frame"},
      {"bytes after the frame",
       [](std::string& d, zipstart::ZipEntry& e) { d += "tail", e.compressedSize = d.size(); },
       "4 bytes after its last zstd frame are no zstd frame"},
      {"more data than listed", [](std::string&, zipstart::ZipEntry& e) { e.uncompressedSize -= 1; },
       "more than the listed"},
      {"less data than listed", [](std::string&, zipstart::ZipEntry& e) { e.uncompressedSize += 1; }, "ends after"},
      {"a CRC that differs", [](std::string&, zipstart::ZipEntry& e) { e.crc ^= 1; }, "does not match its CRC"},
  };
  for (const Row& row : rows) {
    // A fresh copy per row, and the entry is made before the damage, so it still describes the
    // sound data.
    std::string data = frame;
    zipstart::ZipEntry entry = entryOf(data, kContent);
    row.damage(data, entry);
    const std::string result = read(data, entry);
    // Searching backwards from position 0 can match only at the very start. The output is cut
    // short because an unexpected success would print megabytes.
    EXPECT_EQ(result.rfind("refused: entry \"app.dll\": ", 0), 0u) << row.label << ": " << result.substr(0, 80);
    EXPECT_NE(result.find(row.refusal), std::string::npos) << row.label << ": " << result.substr(0, 200);
  }
}

// The two logs lie on either side of the limit: 2^23 is 8 MiB and passes, 2^24 is 16 MiB and is
// refused. The content is about 3 MiB both times, so the declared window alone decides.
TEST(ZstdEntryTest, RefusesAWindowLargerThanAnEntryMayUseAndNamesIt) {
  const std::string fits = streamedFrame(kContent, 23);
  EXPECT_EQ(read(fits, entryOf(fits, kContent)), kContent);
  const std::string large = streamedFrame(kContent, 24);
  EXPECT_EQ(read(large, entryOf(large, kContent)),
            "refused: entry \"app.dll\": its zstd frame needs a window of 16 MiB, more than the 8 MiB the launcher "
            "decodes with");
}

}  // namespace
