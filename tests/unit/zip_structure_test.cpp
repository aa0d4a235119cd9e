/*
 * Runs checkZipStructure over small archives and compares the outcome with the refusal expected
 * for each. The row functions start from a sound archive, change a claim in it through the offsets
 * zip_builder recorded, or build it with an odd layout, and pair it with a part of the expected
 * message. allRows() joins the groups for the first test; the second reads the returned structure
 * and checks positions, sizes and flags. Edits keep the archive's length, apart from the row that
 * cuts a byte, so the recorded offsets still fit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "launcher/zip/damaged_payload.h"
#include "launcher/zip/format.h"
#include "launcher/zip/limits.h"
#include "launcher/zip/methods.h"
#include "launcher/zip/structure.h"
#include "refusal.h"
#include "zip_builder.h"

namespace {

using zip_builder::Archive;
using zip_builder::Entry;
using zip_builder::get32;
using zip_builder::Options;
using zip_builder::put16;
using zip_builder::put32;
using zip_builder::put64;

namespace local = zipstart::zip::local;
namespace central = zipstart::zip::central;
namespace end = zipstart::zip::end;
namespace zip64_end = zipstart::zip::zip64_end;
namespace zip64_locator = zipstart::zip::zip64_locator;

// 302 bytes that are stored as they are, so the compressed and uncompressed sizes of this entry
// are equal.
const std::string kProgram = "MZ" + std::string(300, '\x90');
// 216 bytes, mostly one repeated letter, so that deflating makes them clearly shorter.
const std::string kText = std::string("Read me first.\r\n") + std::string(200, 'x');

// The rows rely on this order: index 0 is the stored entry and index 1 the deflated one, which is
// also the last before the central directory.
std::vector<Entry> plainEntries() { return {Entry("setup.exe", kProgram), Entry("data/readme.txt", kText).deflated()}; }

Archive plain(const Options& options = {}) { return zip_builder::build(plainEntries(), options); }

// Each entry's descriptor ends where the next record begins, so the first one can be reached by
// counting back from a.local[1].
Archive streamed() {
  return zip_builder::build(
      {Entry("setup.exe", kProgram).streamed(), Entry("data/readme.txt", kText).deflated().streamed()});
}

// The local Zip64 blocks hold zeros, as the sizes are in the descriptors, which are 8 bytes wide
// per size here. The central blocks hold the real sizes.
Archive streamedZip64() {
  return zip_builder::build(
      {Entry("setup.exe", kProgram).streamed().zip64(), Entry("data/readme.txt", kText).deflated().streamed().zip64()});
}

// Both kinds of Zip64 data at once: the entries defer their sizes to extra blocks, and the end
// record defers its fields to the Zip64 end record.
Archive zip64Archive() {
  Options options;
  options.zip64End = true;
  return zip_builder::build({Entry("setup.exe", kProgram).zip64(), Entry("data/readme.txt", kText).deflated().zip64()},
                            options);
}

// Takes its own copy, so several rows can start from one base without seeing each other's edits.
Archive edited(Archive archive, const std::function<void(Archive&)>& edit) {
  edit(archive);
  return archive;
}

// A delta of -1 arrives as 0xFFFFFFFF, and the unsigned sum wraps to one less: 300 + 0xFFFFFFFF is
// 299.
void add32(std::string& bytes, std::size_t at, std::uint32_t delta) { put32(bytes, at, get32(bytes, at) + delta); }

// Both headers of entry `index` get `value` at their field offsets.
void putBoth16(Archive& a, std::size_t index, std::size_t local, std::size_t central, std::uint16_t value) {
  // The same field lies at different places in the two headers, hence two offsets. Changing both
  // keeps the headers in agreement, so that a row tests the value itself; a change to one alone is
  // a disagreement, which disagreementRows() covers.
  put16(a.bytes, a.local[index] + local, value);
  put16(a.bytes, a.central[index] + central, value);
}

void putBoth32(Archive& a, std::size_t index, std::size_t local, std::size_t central, std::uint32_t value) {
  put32(a.bytes, a.local[index] + local, value);
  put32(a.bytes, a.central[index] + central, value);
}

// The end record counts the entries twice, on this disk and in total. Both must change together,
// or the archive is refused as one of several disks.
void setEntryCounts(Archive& a, std::uint16_t count) {
  put16(a.bytes, a.end + end::kDiskEntries, count);
  put16(a.bytes, a.end + end::kEntries, count);
}

// The callers in the first test drop the result, so a refusal has to reach them as an exception.
zipstart::ZipStructure check(const Archive& archive) {
  return zipstart::checkZipStructure(archive.bytes.data(), archive.bytes.size());
}

struct Row {
  std::string label;
  Archive archive;
  std::string refusal;  // a part of the message; empty for an archive that passes
};

// Layouts that must pass, as the counterpart to the refusals: a check that grew too strict would
// fail here. The archive without entries is only the 22 bytes of an end record.
std::vector<Row> intactRows() {
  Options prefixed;
  prefixed.prefix = "MZ" + std::string(510, '\0');
  // The same 512 bytes in front, but now the stated offsets include them. Both ways of counting
  // must be accepted.
  Options prefixedMoved = prefixed;
  prefixedMoved.offsetsCountPrefix = true;
  Options padded;
  padded.comment = "a comment";
  // Exactly the longest padding that is tolerated; endRecordRows() tries one byte more.
  padded.padding = std::string(zipstart::limits::kMaxTrailingBytes, '\0');
  // The explicit length is needed because the literal holds a zero byte, at which it would
  // otherwise end. The block's size of 5 covers the byte 03 and the four after it.
  const std::string utBlock = std::string("UT\x05\x00\x03", 5) + "\x01\x02\x03\x04";
  return {
      {"stored and deflated", plain(), ""},
      {"data descriptors", streamed(), ""},
      {"data descriptors, Zip64 (local fields deferred, zero)", streamedZip64(), ""},
      {"data descriptor, local uncompressed size given (bsdtar)",
       edited(streamed(), [](Archive& a) { put32(a.bytes, a.local[0] + local::kUncompressedSize, kProgram.size()); }),
       ""},
      {"Zip64 extra blocks and end record", zip64Archive(), ""},
      {"prefix, offsets not moved", plain(prefixed), ""},
      {"prefix, offsets moved", plain(prefixedMoved), ""},
      {"comment and 64 KiB of padding", plain(padded), ""},
      {"folders, stored and deflated",
       zip_builder::build({Entry("a/"), Entry("b/").deflated(), Entry("./"), Entry("a/x.txt", "x")}), ""},
      {"no entries", zip_builder::build({}), ""},
      {"other extra blocks", zip_builder::build({Entry("setup.exe", kProgram).zip64().withExtra(utBlock)}), ""},
  };
}

// In plain() the directory's offset and size add up to the end record's position. One more in
// either puts the archive's start at -1, before the first byte. An offset one too small puts it at
// 1, where no local header begins.
std::vector<Row> endRecordRows() {
  Options overPadded;
  // One byte past the tolerance, so the end record lies too far from the end of the data to be
  // found.
  overPadded.padding = std::string(zipstart::limits::kMaxTrailingBytes + 1, '\0');
  const Archive base = plain();
  Options prefix;
  // Four bytes in front leave room for the start to move back: with a directory size one too large
  // it falls on 3, not -1, and the refusal is about the missing directory record instead.
  prefix.prefix = "stub";
  const Archive prefixed = plain(prefix);
  // Two central records take 46 + 9 and 46 + 15 bytes, 116 in all. Three need at least 3 * 46 =
  // 138, so a count of 3 is too many for the directory, and a count of 1 leaves 61 bytes over. The
  // cut archive lacks the last byte of its 22-byte end record.
  return {
      {"cut by one byte", edited(base, [](Archive& a) { a.bytes.pop_back(); }), "no end record"},
      {"padding beyond the tolerance", plain(overPadded), "no end record"},
      {"directory offset +1", edited(base, [](Archive& a) { add32(a.bytes, a.end + end::kDirectoryOffset, 1); }),
       "would begin before the archive"},
      {"directory offset -1", edited(base, [](Archive& a) { add32(a.bytes, a.end + end::kDirectoryOffset, -1); }),
       "no local header where"},
      {"directory size +1", edited(base, [](Archive& a) { add32(a.bytes, a.end + end::kDirectorySize, 1); }),
       "would begin before the archive"},
      {"directory size +1 after a prefix",
       edited(prefixed, [](Archive& a) { add32(a.bytes, a.end + end::kDirectorySize, 1); }),
       "no central directory record where"},
      {"directory size -1", edited(base, [](Archive& a) { add32(a.bytes, a.end + end::kDirectorySize, -1); }),
       "no central directory record where"},
      {"one entry more", edited(base, [](Archive& a) { setEntryCounts(a, 3); }), "too small for the entries"},
      {"one entry fewer", edited(base, [](Archive& a) { setEntryCounts(a, 1); }), "holds more bytes than"},
      {"another disk", edited(base, [](Archive& a) { put16(a.bytes, a.end + end::kDisk, 1); }), "several disks"},
      {"entries on this disk differ", edited(base, [](Archive& a) { put16(a.bytes, a.end + end::kDiskEntries, 1); }),
       "several disks"},
  };
}

// The record's size field leaves out its own first 12 bytes: 44 stands for the plain 56-byte
// record, so 52 claims 8 bytes of extensible data. A count of 1 in the end record is neither the
// deferred value nor the 2 that the Zip64 record gives.
std::vector<Row> zip64EndRows() {
  const Archive base = zip64Archive();
  return {
      {"Zip64 end record with extensible data",
       edited(base, [](Archive& a) { put64(a.bytes, a.zip64End + zip64_end::kRecordSize, 52); }),
       "other than 56 bytes"},
      {"end record counts differ from the Zip64 end record", edited(base, [](Archive& a) { setEntryCounts(a, 1); }),
       "disagrees with the Zip64 end record"},
      {"locator points elsewhere",
       edited(base, [](Archive& a) { put64(a.bytes, a.locator + zip64_locator::kEndOffset, a.zip64End + 1); }),
       "does not point right after"},
      {"more entries than the launcher accepts",
       edited(base,
              [](Archive& a) {
                // Both counts go one past the limit together, so that they still agree with each
                // other. The end record's counts stay deferred and contradict nothing.
                put64(a.bytes, a.zip64End + zip64_end::kDiskEntries, zipstart::limits::kMaxEntries + 1);
                put64(a.bytes, a.zip64End + zip64_end::kEntries, zipstart::limits::kMaxEntries + 1);
              }),
       "more than the launcher accepts"},
  };
}

// Here an edit mostly touches one of the places that state a fact, so that the two headers, or a
// header and the data descriptor, no longer tell the same story. The last row changes both headers
// alike and sets them against the archive's length.
std::vector<Row> disagreementRows() {
  const Archive base = plain();
  // The descriptor rows need a base of their own, since plain() writes no data descriptors.
  const Archive descriptors = streamed();
  // The first local header is 30 + 9 = 39 bytes long, so 40 past its start is the second byte of
  // the program. The descriptor before a.local[1] has 16 bytes: signature at -16, CRC at -12,
  // compressed size at -8, uncompressed size at -4. The name begins at local::kSize, and flipping
  // its lowest bit turns "setup.exe" into "retup.exe". A compressed size of 4000 is more than the
  // whole archive.
  return {
      {"central CRC differs from the local one",
       edited(base, [](Archive& a) { add32(a.bytes, a.central[0] + central::kCrc, 1); }), "CRC"},
      {"local header offset points at another entry's header",
       edited(base, [](Archive& a) { put32(a.bytes, a.central[1] + central::kLocalOffset, a.local[0]); }),
       "lies inside"},
      {"local header offset points into another entry's data",
       edited(base, [](Archive& a) { put32(a.bytes, a.central[1] + central::kLocalOffset, a.local[0] + 40); }),
       "lies inside"},
      {"local header offset beyond the archive",
       edited(base, [](Archive& a) { put32(a.bytes, a.central[1] + central::kLocalOffset, 0x7FFFFFFF); }),
       "offset lies outside the archive"},
      {"central method differs", edited(base, [](Archive& a) { put16(a.bytes, a.central[0] + central::kMethod, 8); }),
       "method"},
      {"local flags differ", edited(base, [](Archive& a) { put16(a.bytes, a.local[0] + local::kFlags, 0x0800); }),
       "flags"},
      {"central flags differ", edited(base, [](Archive& a) { put16(a.bytes, a.central[1] + central::kFlags, 0x0800); }),
       "flags"},
      {"local name differs", edited(base, [](Archive& a) { a.bytes[a.local[0] + local::kSize] ^= 1; }), "names it"},
      {"local compressed size differs",
       edited(base, [](Archive& a) { add32(a.bytes, a.local[1] + local::kCompressedSize, 1); }), "compressed size"},
      {"local uncompressed size differs",
       edited(base, [](Archive& a) { add32(a.bytes, a.local[1] + local::kUncompressedSize, -1); }),
       "uncompressed size"},
      {"deferred local CRC neither zero nor the listed one",
       edited(descriptors, [](Archive& a) { put32(a.bytes, a.local[0] + local::kCrc, 1); }), "CRC"},
      {"data descriptor without its signature", edited(descriptors, [](Archive& a) { a.bytes[a.local[1] - 16] = 'X'; }),
       "no signature"},
      {"data descriptor CRC differs", edited(descriptors, [](Archive& a) { a.bytes[a.local[1] - 12] ^= 1; }),
       "data descriptor disagrees"},
      {"data descriptor size differs", edited(descriptors, [](Archive& a) { a.bytes[a.local[1] - 4] ^= 1; }),
       "data descriptor disagrees"},
      {"data running past the end of the archive",
       edited(base, [](Archive& a) { putBoth32(a, 1, local::kCompressedSize, central::kCompressedSize, 4000); }),
       "outside"},
  };
}

// Bytes that no record accounts for, or that two claim, are refused even though the headers agree
// with each other.
std::vector<Row> layoutRows() {
  // A local header of 30 bytes and its name of 10: the cut at 40 leaves out the two data bytes.
  // Placed in the gap after the first entry, it is a header that no central record points to.
  const std::string hiddenEntry = zip_builder::build({Entry("hidden.exe", "MZ")}).bytes.substr(0, 40);
  const Entry setup("setup.exe", kProgram);
  const Entry readme = Entry("data/readme.txt", kText).deflated();
  const Archive base = plain();
  return {
      {"a byte between two entries", zip_builder::build({setup.followedBy("x"), readme}), "belong to no entry"},
      {"a byte before the central directory", zip_builder::build({setup, readme.followedBy("x")}),
       "belong to no entry"},
      {"a local entry the directory does not list", zip_builder::build({setup.followedBy(hiddenEntry), readme}),
       "belong to no entry"},
      {"an entry's data runs into the directory",
       edited(base,
              [](Archive& a) {
                // The last entry ends right where the directory begins, so a single byte more
                // already overlaps it. Both headers get the new size, or the refusal would be
                // about their difference.
                putBoth32(a, 1, local::kCompressedSize, central::kCompressedSize,
                          get32(a.bytes, a.central[1] + central::kCompressedSize) + 1);
              }),
       "run into the central directory"},
  };
}

// A central Zip64 block holds 8 bytes each for two sizes and the offset, 24 in all. With the
// uncompressed size given in the header only 16 are called for, so the block is too long. A
// deferred disk number calls for 4 more, 28, so it is too short.
std::vector<Row> extraFieldRows() {
  const Archive zip64 = zip64Archive();
  // The block claims 9 bytes of data but only 3 follow its 4-byte header. The length is given
  // because of the zero byte inside.
  const std::string shortBlock("UT\x09\x00\x03\x01\x02", 7);
  // For the row with two Zip64 blocks, the builder writes its own block first and the empty one,
  // also with id 1, after it. The bare "UT" is only half of a 4-byte block header.
  return {
      {"Zip64 block longer than its deferred fields",
       edited(zip64, [](Archive& a) { put32(a.bytes, a.central[0] + central::kUncompressedSize, kProgram.size()); }),
       "longer"},
      // Python's zipfile keeps the real sizes in a local header whose block holds them too.
      {"local Zip64 block beside sizes of its own",
       edited(zip64,
              [](Archive& a) {
                // The program is stored: both sizes are its size.
                put32(a.bytes, a.local[0] + local::kUncompressedSize, kProgram.size());
                put32(a.bytes, a.local[0] + local::kCompressedSize, kProgram.size());
              }),
       ""},
      {"local Zip64 block disagreeing with the sizes beside it",
       edited(zip64, [](Archive& a) { put32(a.bytes, a.local[0] + local::kUncompressedSize, kProgram.size() + 1); }),
       "disagrees with its header"},
      {"Zip64 block shorter than its deferred fields",
       edited(zip64, [](Archive& a) { put16(a.bytes, a.central[0] + central::kDiskStart, 0xFFFF); }), "shorter"},
      {"deferred field without a Zip64 block",
       edited(plain(), [](Archive& a) { put32(a.bytes, a.central[0] + central::kUncompressedSize, 0xFFFFFFFF); }),
       "not there"},
      {"two Zip64 blocks",
       zip_builder::build({Entry("setup.exe", kProgram).zip64().withExtra(std::string("\x01\x00\x00\x00", 4))}),
       "two Zip64 blocks"},
      {"an extra block running past its field",
       zip_builder::build({Entry("setup.exe", kProgram).withExtra(shortBlock)}), "runs past"},
      {"an extra field ending inside a block header",
       zip_builder::build({Entry("setup.exe", kProgram).withExtra("UT")}), "inside a block header"},
  };
}

// Archives whose claims are refused for what they say. Flag and method edits go to both headers.
// The needed version is raised in one header at a time, which shows that each is looked at; 64
// reads as 6.4, tens before the point.
std::vector<Row> claimRows() {
  const Archive base = plain();
  return {
      {"encrypted", edited(base, [](Archive& a) { putBoth16(a, 0, local::kFlags, central::kFlags, 1); }), "encrypted"},
      {"strong encryption", edited(base, [](Archive& a) { putBoth16(a, 0, local::kFlags, central::kFlags, 0x41); }),
       "encrypted"},
      {"patch data", edited(base, [](Archive& a) { putBoth16(a, 0, local::kFlags, central::kFlags, 0x20); }), "patch"},
      {"bzip2", edited(base, [](Archive& a) { putBoth16(a, 0, local::kMethod, central::kMethod, 12); }), "method 12"},
      {"version 6.4 needed",
       edited(base, [](Archive& a) { put16(a.bytes, a.central[0] + central::kVersionNeeded, 64); }), "version 6.4"},
      {"version 6.4 needed, local header",
       edited(base, [](Archive& a) { put16(a.bytes, a.local[0] + local::kVersionNeeded, 64); }), "version 6.4"},
      {"stored sizes differ",
       edited(base,
              [](Archive& a) {
                // The compressed size stays 302 while both headers now claim 303 unpacked bytes,
                // which a stored entry cannot have.
                putBoth32(a, 0, local::kUncompressedSize, central::kUncompressedSize, kProgram.size() + 1);
              }),
       "stored, yet"},
      {"inflating beyond deflate's ratio",
       edited(base,
              [](Archive& a) {
                const std::uint32_t compressed = get32(a.bytes, a.central[1] + central::kCompressedSize);
                // The smallest size past the allowed ratio: one byte more than the compressed size
                // times maxRatio.
                putBoth32(a, 1, local::kUncompressedSize, central::kUncompressedSize,
                          compressed * zipstart::zip::methodRule(zipstart::zip::method::kDeflated)->maxRatio + 1);
              }),
       "beyond what deflate can"},
      {"a folder with data", zip_builder::build({Entry("data/", "x")}), "folder entry that holds data"},
      {"deflated into no bytes at all",
       edited(base, [](Archive& a) { putBoth32(a, 1, local::kCompressedSize, central::kCompressedSize, 0); }),
       "fewer bytes than any deflate stream"},
  };
}

// A new group of rows runs only once it is listed here.
std::vector<Row> allRows() {
  std::vector<Row> rows;
  for (const auto& group :
       {intactRows(), endRecordRows(), zip64EndRows(), disagreementRows(), layoutRows(), extraFieldRows(), claimRows()})
    rows.insert(rows.end(), group.begin(), group.end());
  return rows;
}

TEST(ZipStructureTest, RefusesEveryLieAndAcceptsIntactLayouts) {
  for (const Row& row : allRows()) {
    // The check is handed over as a function so that expectRefusal can run it and look at the
    // outcome; the label tells which row failed.
    expectRefusal(
        row.label, [&] { check(row.archive); }, row.refusal);
  }
}

// Positions in the result count from the first byte of the data, prefix included, even though the
// archive's own offsets start after "stub": the folder's header is stated at 0 and reported at 4.
TEST(ZipStructureTest, DescribesEntriesWhereTheyLie) {
  Options options;
  options.prefix = "stub";
  options.comment = "note";
  options.padding = "pad";
  const Archive archive =
      zip_builder::build({Entry("data/"), Entry("data/readme.txt", kText).deflated().streamed()}, options);
  const zipstart::ZipStructure structure = check(archive);
  EXPECT_EQ(structure.begin, options.prefix.size());
  // The comment is still part of the archive, the padding after it is not.
  EXPECT_EQ(structure.end, archive.bytes.size() - options.padding.size());
  // The folder adds nothing, so the total is the text's 216 bytes.
  EXPECT_EQ(structure.unpackedTotal, kText.size());
  ASSERT_EQ(structure.entries.size(), 2u);
  const zipstart::ZipEntry& folder = structure.entries[0];
  EXPECT_TRUE(folder.isDirectory);
  EXPECT_EQ(folder.headerOffset, archive.local[0]);
  const zipstart::ZipEntry& file = structure.entries[1];
  EXPECT_FALSE(file.isDirectory);
  EXPECT_EQ(file.name, "data/readme.txt");
  EXPECT_EQ(file.method, 8);
  // The data descriptor bit alone. The CRC and sizes checked below must come from the central
  // record or the descriptor, since the local header has zeros for them.
  EXPECT_EQ(file.flags, 8);
  EXPECT_EQ(file.crc, zip_builder::crc32(kText));
  EXPECT_EQ(file.uncompressedSize, kText.size());
  EXPECT_EQ(file.compressedSize, zip_builder::deflate(kText).size());
  EXPECT_EQ(file.headerOffset, archive.local[1]);
  // No extra field was written, so the data follows the name directly: 30 + 15 bytes after the
  // header's start.
  EXPECT_EQ(file.dataOffset, archive.local[1] + local::kSize + file.name.size());
}

}  // namespace
