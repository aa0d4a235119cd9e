/*
 * Unpacks archives built in memory into a scratch folder and checks the files on disk, the
 * progress count and the wording of refusals. The bytes first pass a structure check, and
 * extractArchive then works from its result and the same bytes. Damage is done before that check,
 * so the fault has to be noticed while unpacking. Extractions within a test share the folder
 * "work", which must be removed before the next one starts.
 */
#include <gtest/gtest.h>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "launcher/extraction/archive_check.h"
#include "launcher/extraction/extraction.h"
#include "launcher/zip/damaged_payload.h"
#include "launcher/zip/format.h"
#include "launcher/zip/structure.h"
#include "lzma_streams.h"
#include "path_directory.h"
#include "scratch_dir.h"
#include "zip_builder.h"

namespace fs = boost::filesystem;

namespace {

using zip_builder::Entry;

namespace local = zipstart::zip::local;
namespace central = zipstart::zip::central;

// The shorter overloads of extract fill in what the caller leaves out, a progress counter or the
// structure from checkArchive, and end in the one that takes everything.
class ExtractionTest : public testing::Test {
 protected:
  ExtractionTest() : temp_(scratchForThisTest()) {}

  // Extracts `bytes`, described by `structure`, into a fresh folder and returns it.
  fs::path extract(const std::string& bytes, const zipstart::ZipStructure& structure) {
    zipstart::ExtractionProgress progress(structure.unpackedTotal);
    return extract(bytes, structure, progress);
  }

  // create_directory does not fail on a folder that exists, so files left by an earlier extraction
  // would stay and be met as already there.
  fs::path extract(const std::string& bytes, const zipstart::ZipStructure& structure,
                   zipstart::ExtractionProgress& progress) {
    const fs::path workDir = temp_.path() / "work";
    fs::create_directory(workDir);
    PathDirectory root(workDir);
    // A payload's size is a 32-bit number, so `bytes` must stay below 4 GiB.
    zipstart::extractArchive({bytes.data(), static_cast<std::uint32_t>(bytes.size())}, structure, root, workDir,
                             progress);
    return workDir;
  }

  fs::path extract(const std::string& bytes) {
    return extract(bytes, zipstart::checkArchive(bytes.data(), bytes.size()));
  }

  // The message of the DamagedPayload the extraction throws, empty when there is none.
  std::string refusal(const std::string& bytes, const zipstart::ZipStructure& structure) {
    // Only DamagedPayload is caught, so an error of another kind fails the test instead of passing
    // for a refusal. The structure is made by the caller, which keeps a refusal by the structure
    // check out of this result.
    try {
      extract(bytes, structure);
    } catch (const zipstart::DamagedPayload& error) {
      return error.what();
    }
    return "";
  }

  ScratchDir temp_;
};

// A file that cannot be opened reads as empty, so a match with a text that is not empty also
// proves that the file exists.
std::string readText(const fs::path& file) {
  fs::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Mixes stored, deflated, streamed and ZIP64 entries with "./" and backslash names. No entry lists
// data/deep, so that folder has to come from the path of the file in it. The backslash must act as
// a separator even on a host where it is an ordinary character in file names.
TEST_F(ExtractionTest, WritesTheListedTreeWhateverTheLayout) {
  const std::string program = "MZ" + std::string(5000, 'p');
  const zip_builder::Archive archive = zip_builder::build({
      Entry("./"),
      Entry("./setup.exe", program).deflated().streamed(),
      Entry("data/"),
      Entry("data/./empty.txt").deflated(),
      Entry("data/deep/zip64.bin", "sixty-four").zip64(),
      Entry("data\\backslash.txt", "b").streamed().zip64(),
  });
  const fs::path workDir = extract(archive.bytes);
  EXPECT_EQ(fs::file_size(workDir / "setup.exe"), program.size());
  EXPECT_TRUE(fs::is_directory(workDir / "data"));
  EXPECT_EQ(fs::file_size(workDir / "data" / "empty.txt"), 0u);
  EXPECT_EQ(fs::file_size(workDir / "data" / "deep" / "zip64.bin"), 10u);
  EXPECT_EQ(fs::file_size(workDir / "data" / "backslash.txt"), 1u);
}

// The total is 300000 + 5 bytes, and the folder entry adds nothing. Cancelling before the start
// makes the outcome independent of how the threads are timed.
TEST_F(ExtractionTest, CountsEveryByteItWritesAndStartsNoFileOnceCancelled) {
  const zip_builder::Archive archive = zip_builder::build({
      Entry("big.bin", std::string(300000, 'b')).deflated(),
      Entry("dir/"),
      Entry("dir/small.txt", "small"),
  });
  const zipstart::ZipStructure structure = zipstart::checkArchive(archive.bytes.data(), archive.bytes.size());
  zipstart::ExtractionProgress progress(structure.unpackedTotal);
  extract(archive.bytes, structure, progress);
  EXPECT_EQ(progress.done(), 300005u);
  EXPECT_EQ(progress.total(), 300005u);

  fs::remove_all(temp_.path() / "work");
  // The second run needs a counter of its own, as the first one already stands at its total.
  zipstart::ExtractionProgress cancelled(structure.unpackedTotal);
  cancelled.cancel();
  EXPECT_THROW(extract(archive.bytes, structure, cancelled), zipstart::ExtractionCancelled);
  EXPECT_EQ(cancelled.done(), 0u);
  // The folders come first; no file is begun.
  EXPECT_FALSE(fs::exists(temp_.path() / "work" / "big.bin"));
  EXPECT_FALSE(fs::exists(temp_.path() / "work" / "dir" / "small.txt"));
}

TEST_F(ExtractionTest, RefusesDataThatIsNotWhatItsEntryLists) {
  const std::string zeros(100000, '\0');
  struct Row {
    std::string label;
    std::function<void(zip_builder::Archive&)> damage;
    std::string refusal;
  };
  // Each value is changed in the local and the central header alike, so the two still agree and
  // only the unpacked data can contradict them. The first row lists 1000 bytes for data that
  // inflates to 100000, the second lists 100001.
  const std::vector<Row> rows = {
      {"inflates to more than listed",
       [](zip_builder::Archive& a) {
         for (const std::size_t at : {a.local[0] + local::kUncompressedSize, a.central[0] + central::kUncompressedSize})
           zip_builder::put32(a.bytes, at, 1000);
       },
       "more than the listed 1000 bytes"},
      {"inflates to less than listed",
       [&](zip_builder::Archive& a) {
         for (const std::size_t at : {a.local[0] + local::kUncompressedSize, a.central[0] + central::kUncompressedSize})
           zip_builder::put32(a.bytes, at, zeros.size() + 1);
       },
       "ends after 100000 of the listed 100001 bytes"},
      {"CRC differs in both headers",
       [](zip_builder::Archive& a) {
         // Flipping the lowest bit gives a value that is certain to differ from the right CRC.
         for (const std::size_t at : {a.local[0] + local::kCrc, a.central[0] + central::kCrc})
           zip_builder::put32(a.bytes, at, zip_builder::get32(a.bytes, at) ^ 1);
       },
       "does not match its CRC"},
  };
  for (const Row& row : rows) {
    zip_builder::Archive archive = zip_builder::build({Entry("zeros.bin", zeros).deflated()});
    row.damage(archive);
    // This call stands outside refusal(), so a damaged archive that failed here would end the test
    // with an exception.
    const zipstart::ZipStructure structure = zipstart::checkArchive(archive.bytes.data(), archive.bytes.size());
    const std::string message = refusal(archive.bytes, structure);
    EXPECT_NE(message.find(row.refusal), std::string::npos) << row.label << ": " << message;
    // Never more than listed on disk, whatever the data inflates to.
    const fs::path written = temp_.path() / "work" / "zeros.bin";
    // The file may be missing after a refusal, and that is accepted. If it is there, its size may
    // not pass the listed one, 1000 bytes in the first row.
    if (fs::exists(written)) {
      EXPECT_LE(fs::file_size(written), structure.entries[0].uncompressedSize) << row.label;
    }
    fs::remove_all(temp_.path() / "work");
  }
}

// An LZMA stream may close with an end marker or simply stop at the listed size, and both must
// decode to the same text. The third entry announces a dictionary of 1u << 30 bytes, far more than
// its text needs, and must decode as well.
TEST_F(ExtractionTest, DecodesLzmaEntriesAndRefusesStreamsThatDoNotEndAsListed) {
  const std::string text = lzma_streams::text();
  const fs::path workDir =
      extract(zip_builder::build(
                  {
                      Entry("marker.txt", text).lzma(lzma_streams::kWithEndMarker, true),
                      Entry("sized.txt", text).lzma(lzma_streams::kWithoutEndMarker, false),
                      Entry("large-dictionary.txt", text).lzma(lzma_streams::kWithEndMarker, true, 0x5D, 1u << 30),
                  })
                  .bytes);
  for (const char* name : {"marker.txt", "sized.txt", "large-dictionary.txt"})
    EXPECT_EQ(readText(workDir / name), text) << name;
  // The rows below extract into the same folder, so it has to go first.
  fs::remove_all(workDir);

  struct Row {
    const char* label;
    Entry entry;
    // Written over the size in both headers, whatever the builder put there.
    std::uint32_t listedSize;
    std::string refusal;
  };
  const Entry entry("a.txt", text);
  const std::uint32_t longer = static_cast<std::uint32_t>(text.size() + 1);
  // Listing one byte too many fails in two ways. Without a marker the decoder wants another byte
  // and runs out of input; with one it meets the marker a byte early and the stream counts as
  // invalid. The last two rows list the true size, so the fault lies in the stream alone. For the
  // damaged byte only "its data" is expected, which leaves open how the decoder notices it.
  const std::vector<Row> rows = {
      {"listed longer, no end marker", entry.lzma(lzma_streams::kWithoutEndMarker, false), longer,
       "ends inside its LZMA stream"},
      {"listed longer, the end marker comes first", entry.lzma(lzma_streams::kWithEndMarker, true), longer,
       "no valid LZMA stream"},
      {"cut short", entry.lzma(lzma_streams::kWithoutEndMarker.substr(0, 20), false),
       static_cast<std::uint32_t>(text.size()), "ends inside its LZMA stream"},
      {"a damaged byte", entry.lzma(std::string(lzma_streams::kWithEndMarker).replace(12, 1, "\xFF"), true),
       static_cast<std::uint32_t>(text.size()), "its data"},
  };
  for (const Row& row : rows) {
    zip_builder::Archive archive = zip_builder::build({row.entry});
    for (const std::size_t at :
         {archive.local[0] + local::kUncompressedSize, archive.central[0] + central::kUncompressedSize})
      zip_builder::put32(archive.bytes, at, row.listedSize);
    const zipstart::ZipStructure structure = zipstart::checkArchive(archive.bytes.data(), archive.bytes.size());
    const std::string message = refusal(archive.bytes, structure);
    EXPECT_NE(message.find(row.refusal), std::string::npos) << row.label << ": " << message;
    fs::remove_all(temp_.path() / "work");
  }
}

// Creating each file and folder exclusively is the backstop for names the in-memory check does not
// know to collide: which entry comes first is up to the threads, but the second never overwrites.
TEST_F(ExtractionTest, RefusesAFileOrFolderThatIsThereAlready) {
  struct Row {
    const char* label;
    std::vector<Entry> entries;
    std::string refusal;
  };
  // A case-sensitive host would create both D and d, so the second refusal cannot be left to its
  // file system.
  const std::vector<Row> rows = {
      {"file", {Entry("a.txt", "one"), Entry("a.txt", "two")}, "another entry wrote the same file"},
      {"folder in another case", {Entry("D/"), Entry("d/")}, "two entries name the same folder"},
  };
  for (const Row& row : rows) {
    const zip_builder::Archive archive = zip_builder::build(row.entries);
    // checkZipStructure lets both pairs through, so the refusal has to come from the extraction
    // itself.
    const zipstart::ZipStructure structure = zipstart::checkZipStructure(archive.bytes.data(), archive.bytes.size());
    EXPECT_NE(refusal(archive.bytes, structure).find(row.refusal), std::string::npos) << row.label;
    fs::remove_all(temp_.path() / "work");
  }
  // Extracts the pair once more because the loop has removed its tree. Here refusal() is called
  // for the file it leaves behind, and its message is ignored.
  const zip_builder::Archive twice = zip_builder::build({Entry("a.txt", "one"), Entry("a.txt", "two")});
  refusal(twice.bytes, zipstart::checkZipStructure(twice.bytes.data(), twice.bytes.size()));
  const std::string kept = readText(temp_.path() / "work" / "a.txt");
  // Either text may win, but it must be whole: an empty or mixed file would mean that the second
  // entry touched the first one's file.
  EXPECT_TRUE(kept == "one" || kept == "two") << kept;
}

}  // namespace
