#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "launcher/extraction/archive_check.h"
#include "launcher/names/stored_names.h"
#include "refusal.h"
#include "zip_builder.h"

namespace {

using zip_builder::Entry;

constexpr std::uint16_t kUtf8Flag = 0x0800;
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt";  // 日本語.txt

// A Unicode path extra block for `name`, made for the stored name whose CRC-32 is `crc`.
std::string unicodePathBlock(std::uint32_t crc, const std::string& name) {
  std::string data = "\x01" + std::string(4, '\0') + name;
  for (int i = 0; i < 4; ++i) data[1 + i] = static_cast<char>(crc >> (8 * i));
  const std::size_t size = data.size();
  return std::string("\x75\x70", 2) + static_cast<char>(size & 0xFF) + static_cast<char>(size >> 8) + data;
}

struct DecodeRow {
  const char* label;
  std::string stored;
  std::uint16_t flags;
  std::optional<zipstart::UnicodePath> unicodePath;
  std::string decoded;  // empty: refused
};

TEST(StoredNamesTest, DecodesEachNameAsItsWriterMeantIt) {
  const std::string stale = "\x9A.txt";
  const std::vector<DecodeRow> rows = {
      {"UTF-8 with the flag",
       "Gr\xC3\xBC\xC3\x9F"
       "e.txt",
       kUtf8Flag, std::nullopt,
       "Gr\xC3\xBC\xC3\x9F"
       "e.txt"},
      {"UTF-8 without the flag (macOS, Go)",
       "Gr\xC3\xBC\xC3\x9F"
       "e.txt",
       0, std::nullopt,
       "Gr\xC3\xBC\xC3\x9F"
       "e.txt"},
      {"ASCII", "setup.exe", 0, std::nullopt, "setup.exe"},
      {"code page 437 (compressed folders)",
       "\x9A"
       "bersicht/\x8E.txt",
       0, std::nullopt,
       "\xC3\x9C"
       "bersicht/\xC3\x84.txt"},
      {"code page 437 above Latin-1: alpha, box drawing", "\xE0\xC9", 0, std::nullopt, "\xCE\xB1\xE2\x95\x94"},
      {"Unicode path whose CRC matches (WinZip)", "___.txt", 0,
       zipstart::UnicodePath{zip_builder::crc32("___.txt"), kJapanese}, kJapanese},
      {"Unicode path made for another name", stale, 0, zipstart::UnicodePath{zip_builder::crc32("other"), kJapanese},
       "\xC3\x9C.txt"},
      {"marked as UTF-8 and not: kept for the name check", "bad\xFF", kUtf8Flag, std::nullopt, "bad\xFF"},
      {"Unicode path turning a file into a folder", "dir", 0, zipstart::UnicodePath{zip_builder::crc32("dir"), "dir/"},
       ""},
  };
  for (const DecodeRow& row : rows) {
    zipstart::ZipEntry entry;
    entry.name = row.stored;
    entry.flags = row.flags;
    entry.unicodePath = row.unicodePath;
    std::vector<zipstart::ZipEntry> entries{entry};
    expectRefusal(
        row.label, [&] { zipstart::decodeStoredNames(entries); }, row.decoded.empty() ? "names a folder" : "");
    if (!row.decoded.empty()) {
      EXPECT_EQ(entries[0].name, row.decoded) << row.label;
    }
  }
}

struct ArchiveRow {
  const char* label;
  std::vector<Entry> entries;
  std::string refusal;  // empty: passes
};

// Every name check judges the decoded name, and the Unicode path comes from the central record.
TEST(StoredNamesTest, ChecksTheNamesEntriesAreWrittenUnder) {
  const std::vector<ArchiveRow> rows = {
      {"Unicode path read from the archive",
       {Entry("___.txt", "x").withExtra(unicodePathBlock(zip_builder::crc32("___.txt"), kJapanese)),
        Entry(kJapanese, "y")},
       "same place"},
      {"a device name in code page 437: COM\xC2\xB2", {Entry("COM\xFD", "x")}, "is a device name"},
      {"code page 437 and UTF-8 names that fold together",
       {Entry("\x8E.txt", "x"), Entry("\xC3\xA4.txt", "y")},
       "same place"},
      {"a Unicode path that climbs out",
       {Entry("evil.txt", "x").withExtra(unicodePathBlock(zip_builder::crc32("evil.txt"), "../evil.txt"))},
       "climbs out"},
      {"marked as UTF-8 and not", {Entry("bad\xFF.txt", "x").withFlags(kUtf8Flag)}, "not valid UTF-8"},
  };
  for (const ArchiveRow& row : rows) {
    const zip_builder::Archive archive = zip_builder::build(row.entries);
    expectRefusal(
        row.label, [&] { zipstart::checkArchive(archive.bytes.data(), archive.bytes.size()); }, row.refusal);
  }
}

}  // namespace
