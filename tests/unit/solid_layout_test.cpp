#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "launcher/extraction/archive_check.h"
#include "launcher/extraction/data_check.h"
#include "launcher/extraction/extraction.h"
#include "launcher/extraction/file_threads.h"
#include "launcher/extraction/piece_size.h"
#include "launcher/extraction/solid_pieces.h"
#include "launcher/extraction/x86_call_filter.h"
#include "launcher/work_dir/tree_removal.h"
#include "launcher/zip/damaged_payload.h"
#include "launcher/zip/format.h"
#include "launcher/zip/solid_format.h"
#include "launcher/zip/structure.h"
#include "path_directory.h"
#include "refusal.h"
#include "scratch_dir.h"
#include "zip_builder.h"

namespace fs = boost::filesystem;

namespace {

using zip_builder::Entry;
using zip_builder::FrameHeader;

namespace solid = zipstart::zip::solid;
namespace central = zipstart::zip::central;

// Larger than a piece, so that one member crosses pieces and zstd blocks.
const std::string kProgram = "MZ" + std::string(1536 * 1024, 'p');
const std::string kLibrary = "MZ library";
const std::string kText = "read me";

struct Layout {
  std::vector<std::string> names = {"setup.exe", "lib/a.dll", "readme.txt"};
  std::vector<std::string> contents = {kProgram, kLibrary, kText};
  std::string stream;  // default: the contents back to back
  std::string frame;   // default: a frame of `stream`
  std::string streamName = solid::kStreamName;
};

// The entries' order in the archive: the stream's comes after two that are no members.
constexpr std::size_t kStreamIndex = 2;

std::string joined(const std::vector<std::string>& parts) {
  std::string all;
  for (const std::string& part : parts) all += part;
  return all;
}

Entry streamEntry(const Layout& layout) {
  const std::string stream = layout.stream.empty() ? joined(layout.contents) : layout.stream;
  const std::string frame = layout.frame.empty() ? zip_builder::zstdFrame(stream) : layout.frame;
  return Entry(layout.streamName, stream).storedAs(frame, solid::kStreamMethod).withCrc(0);
}

Entry member(const std::string& name, const std::string& content, std::size_t header = kStreamIndex) {
  return Entry(name, content).storedAs("", solid::kMemberMethod).sharingHeaderOf(header);
}

std::vector<Entry> solidEntries(const Layout& layout) {
  std::vector<Entry> entries = {Entry("empty/"), Entry("lib/empty.txt"), streamEntry(layout)};
  for (std::size_t i = 0; i < layout.names.size(); ++i) entries.push_back(member(layout.names[i], layout.contents[i]));
  return entries;
}

std::string archiveWithMember(const Entry& last) {
  std::vector<Entry> entries = solidEntries(Layout{});
  entries.back() = last;
  return zip_builder::build(entries).bytes;
}

std::string archiveOf(const Layout& layout) { return zip_builder::build(solidEntries(layout)).bytes; }

template <typename Change>
std::string archiveWith(Change change) {
  Layout layout;
  change(layout);
  return archiveOf(layout);
}

struct Row {
  std::string label;
  std::string bytes;
  std::string refusal;  // a part of the message; empty for an archive that passes
};

zipstart::ZipStructure check(const std::string& bytes) { return zipstart::checkArchive(bytes.data(), bytes.size()); }

TEST(SolidLayout, DescribesTheStreamAndListsOnlyWhatIsWritten) {
  const zipstart::ZipStructure structure = check(archiveOf(Layout{}));
  ASSERT_TRUE(structure.solid);
  EXPECT_EQ(structure.entries.size(), 5u);  // the stream's entry is no file of the tree
  EXPECT_EQ(structure.unpackedTotal, kProgram.size() + kLibrary.size() + kText.size());
  EXPECT_EQ(structure.solid->decodedSize, structure.unpackedTotal);
  EXPECT_EQ(structure.solid->windowSize, 128u * 1024);
  ASSERT_EQ(structure.solid->members.size(), 3u);
  EXPECT_EQ(structure.entries[structure.solid->members[1]].name, "lib/a.dll");
}

TEST(SolidLayout, RefusesALayoutThatDoesNotCoverItsStreamExactly) {
  const std::vector<Row> rows = {
      {"a stream longer than its files", archiveWith([](Layout& l) { l.stream = joined(l.contents) + "more"; }),
       "more than the"},
      {"the last file past the stream's end", archiveWith([](Layout& l) { l.stream = joined(l.contents).substr(1); }),
       "runs past the end of the solid stream"},
      {"files without a stream", zip_builder::build({Entry("a.txt", "a"), member("b.txt", "b", 0)}).bytes,
       "a solid stream the archive lacks"},
      {"a stream without files", archiveWith([](Layout& l) {
         l.names.clear();
         l.stream = "orphan";
       }),
       "holds no entry's data"},
      {"a file pointing at another entry's header", archiveWithMember(member("readme.txt", kText, 0)),
       "must point at the stream's local header"},
      {"a file with a local record of its own",
       archiveWithMember(Entry("readme.txt", kText).storedAs("", solid::kMemberMethod)), "belong to no entry"},
      {"a file that holds data", archiveWithMember(member("readme.txt", kText).storedAs(kText, solid::kMemberMethod)),
       "with data of its own"},
      {"the stream under another name", archiveWith([](Layout& l) { l.streamName = "solid.bin"; }), "must be named"},
      {"a filtered file above 2 GiB",
       [] {
         zip_builder::Archive archive = zip_builder::build(
             {streamEntry(Layout{}), member("a.dll", kLibrary, 0).storedAs("", solid::kX86MemberMethod)});
         zip_builder::put32(archive.bytes, archive.central[1] + central::kUncompressedSize, 0x80000001);
         return archive.bytes;
       }(),
       "filtered as x86 code above 2048 MiB"},
  };
  for (const auto& [label, bytes, refusal] : rows)
    expectRefusal(
        label, [&] { check(bytes); }, refusal);
}

TEST(SolidLayout, RefusesAFrameTheLauncherWouldNotDecode) {
  const auto frameWith = [](const FrameHeader& header) {
    return archiveWith([&](Layout& l) { l.frame = zip_builder::zstdFrame(joined(l.contents), header); });
  };
  FrameHeader wide;
  wide.windowDescriptor = (28 - 10) << 3;
  FrameHeader widest;
  widest.windowDescriptor = (27 - 10) << 3;
  FrameHeader unsized;
  unsized.leaveOutContentSize = true;
  FrameHeader misSized;
  misSized.contentSize = 5;
  FrameHeader dictionary;
  dictionary.dictionaryId = 7;
  const std::vector<Row> rows = {
      {"a window of 128 MiB", frameWith(widest), ""},
      {"a window of 256 MiB", frameWith(wide), "a window of 256 MiB, more than the 128 MiB"},
      {"no content size", frameWith(unsized), "does not state its decoded size"},
      {"another content size", frameWith(misSized), "decodes to 5 bytes, not the listed"},
      {"a dictionary", frameWith(dictionary), "needs a dictionary"},
      {"no zstd frame", archiveWith([](Layout& l) { l.frame = "PK\x03\x04 is no frame" + std::string(100, 'x'); }),
       "is no zstd frame"},
  };
  for (const auto& [label, bytes, refusal] : rows)
    expectRefusal(
        label, [&] { check(bytes); }, refusal);
}

class SolidExtraction : public testing::Test {
 protected:
  SolidExtraction() : temp_(scratchForThisTest()), workDir_(temp_.path() / "work") {}

  // Extracts `bytes` into a fresh folder; the refusal's message, empty when it passed.
  std::string extract(const std::string& bytes) {
    fs::remove_all(workDir_);
    fs::create_directory(workDir_);
    try {
      const zipstart::ZipStructure structure = check(bytes);
      zipstart::ExtractionProgress progress(structure.unpackedTotal);
      PathDirectory root(workDir_);
      zipstart::extractArchive({bytes.data(), static_cast<std::uint32_t>(bytes.size())}, structure, root, workDir_,
                               progress);
      EXPECT_EQ(progress.done(), structure.unpackedTotal);
    } catch (const zipstart::DamagedPayload& error) {
      return error.what();
    }
    return "";
  }

  std::string checkData(const std::string& bytes) {
    try {
      zipstart::checkArchiveData({bytes.data(), static_cast<std::uint32_t>(bytes.size())}, check(bytes));
    } catch (const zipstart::DamagedPayload& error) {
      return error.what();
    }
    return "";
  }

  ScratchDir temp_;
  fs::path workDir_;
};

TEST_F(SolidExtraction, WritesEveryFileOfTheStreamAndTheEntriesBeside) {
  const std::string bytes = archiveOf(Layout{});
  ASSERT_EQ(extract(bytes), "");
  EXPECT_EQ(fs::file_size(workDir_ / "setup.exe"), kProgram.size());
  EXPECT_EQ(fs::file_size(workDir_ / "lib" / "a.dll"), kLibrary.size());
  EXPECT_EQ(fs::file_size(workDir_ / "readme.txt"), kText.size());
  EXPECT_EQ(fs::file_size(workDir_ / "lib" / "empty.txt"), 0u);
  EXPECT_TRUE(fs::is_directory(workDir_ / "empty"));
  EXPECT_FALSE(fs::exists(workDir_ / solid::kStreamName));
  EXPECT_EQ(checkData(bytes), "");
}

TEST_F(SolidExtraction, WritesMachineCodeAsItWasBeforeTheCallFilter) {
  std::string program = kProgram;
  for (const std::size_t at : {std::size_t{100}, zipstart::kPieceSize - 2, zipstart::kPieceSize + 3})
    program.replace(at, 5, std::string("\xE8\x10\x00\x00\x00", 5));
  std::vector<char> filtered(program.begin(), program.end());
  zipstart::X86CallFilter filter(zipstart::X86CallFilter::Direction::kEncode, program.size());
  filter.convert(filtered);
  const std::vector<char> rest = filter.rest();
  filtered.insert(filtered.end(), rest.begin(), rest.end());
  ASSERT_FALSE(std::string(filtered.begin(), filtered.end()) == program);

  Layout layout;
  layout.contents[0] = program;
  layout.stream = std::string(filtered.begin(), filtered.end()) + kLibrary + kText;
  std::vector<Entry> entries = solidEntries(layout);
  entries[kStreamIndex + 1] = entries[kStreamIndex + 1].storedAs("", solid::kX86MemberMethod);
  const std::string bytes = zip_builder::build(entries).bytes;
  ASSERT_EQ(extract(bytes), "");
  std::ifstream written((workDir_ / "setup.exe").string(), std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(written), {}) == program);
  EXPECT_EQ(checkData(bytes), "");
}

// Refused only once the stream is decoded: the extraction and the data check say the same.
TEST_F(SolidExtraction, RefusesAStreamThatDoesNotDecodeToItsFiles) {
  const std::string stream = joined(Layout{}.contents);
  const std::string frame = zip_builder::zstdFrame(stream);
  std::string reservedBlock = frame;
  reservedBlock[4 + 1 + 1 + 8] |= 6;  // the first block's type 3, which the format reserves
  const std::vector<Row> rows = {
      {"a truncated stream", archiveWith([&](Layout& l) { l.frame = frame.substr(0, frame.size() - 1000); }),
       "the solid stream's data ends inside its slice"},
      {"a damaged block", archiveWith([&](Layout& l) { l.frame = reservedBlock; }),
       "entry \"setup.exe\": the solid stream cannot be decoded"},
      {"bytes after the frame", archiveWith([&](Layout& l) { l.frame = frame + "tail"; }),
       "bytes follow the end of its zstd frame"},
      {"a CRC mismatch in the middle of the stream",
       [&] {
         std::vector<Entry> entries = solidEntries(Layout{});
         entries[4] = entries[4].withCrc(zip_builder::crc32(kLibrary) ^ 1);
         return zip_builder::build(entries).bytes;
       }(),
       "entry \"lib/a.dll\": its data does not match its CRC"},
  };
  for (const Row& row : rows) {
    const std::string extracted = extract(row.bytes), checked = checkData(row.bytes);
    EXPECT_NE(extracted.find(row.refusal), std::string::npos) << row.label << ": " << extracted;
    EXPECT_NE(checked.find(row.refusal), std::string::npos) << row.label << ": " << checked;
  }
}

// Presses Cancel as the extraction creates its `cancelAt`-th file. Creations are counted and the
// cancel made under one lock, so every later creation comes from a thread that had passed the
// check between files before the cancel: at most one more per other file thread.
class CancellingDirectory : public PathDirectory {
 public:
  CancellingDirectory(fs::path path, zipstart::ExtractionProgress& progress, std::size_t cancelAt)
      : PathDirectory(std::move(path)), progress_(progress), cancelAt_(cancelAt) {}

  std::unique_ptr<zipstart::CreatedFile> createFile(const std::wstring& name) override {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (++created_ == cancelAt_) progress_.cancel();
    }
    return PathDirectory::createFile(name);
  }

  std::size_t created() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return created_;
  }

 private:
  zipstart::ExtractionProgress& progress_;
  const std::size_t cancelAt_;
  mutable std::mutex mutex_;
  std::size_t created_ = 0;
};

std::uint64_t bytesBelow(const fs::path& folder) {
  std::uint64_t bytes = 0;
  for (fs::directory_iterator file(folder), end; file != end; ++file) bytes += fs::file_size(file->path());
  return bytes;
}

// Each row has twice as many files as the hand-over between the decoder and the file threads
// (solid_pieces.h) holds, by its count of files or by its bytes. Cancel comes once half of
// that many are begun: by then the decoder, far quicker than the file threads, waits for room,
// well before the stream's end, and that wait must end too.
TEST_F(SolidExtraction, CancelStopsTheFileThreadsAndTheDecoderMidStream) {
  struct CancelRow {
    const char* label;
    std::size_t fileSize;
    std::size_t filesHeld;
  };
  // Above the hand-over's bytes per file, so that its bytes fill before its count of files.
  constexpr std::size_t kLargerFile = 64 << 10;
  const std::vector<CancelRow> rows = {
      {"the hand-over full of files", 16, zipstart::kSolidFilesAhead},
      {"the hand-over full of bytes", kLargerFile, zipstart::kSolidQueueBytes / kLargerFile},
  };
  for (const CancelRow& row : rows) {
    const std::size_t files = 2 * row.filesHeld;
    Layout layout;
    layout.contents.assign(files, std::string(row.fileSize, 'x'));
    std::vector<Entry> entries = {streamEntry(layout)};
    for (std::size_t i = 0; i < files; ++i)
      entries.push_back(member("file" + std::to_string(i) + ".bin", layout.contents[i], 0));
    const std::string bytes = zip_builder::build(entries).bytes;
    const zipstart::ZipStructure structure = check(bytes);

    fs::remove_all(workDir_);
    fs::create_directory(workDir_);
    zipstart::ExtractionProgress progress(structure.unpackedTotal);
    // A thread creates its files one after another: past as many creations as threads, some
    // thread has written a whole file.
    const std::size_t cancelAt = row.filesHeld / 2;
    CancellingDirectory root(workDir_, progress, cancelAt);
    // Returning at all means the decoder's thread was joined.
    EXPECT_THROW(zipstart::extractArchive({bytes.data(), static_cast<std::uint32_t>(bytes.size())}, structure, root,
                                          workDir_, progress),
                 zipstart::ExtractionCancelled)
        << row.label;
    EXPECT_GT(progress.done(), 0u) << row.label;
    EXPECT_LE(root.created(), cancelAt + zipstart::fileThreads() - 1) << row.label;
    // What was begun stays for the caller, every byte of it counted; nothing holds it any more.
    EXPECT_EQ(bytesBelow(workDir_), progress.done()) << row.label;
    EXPECT_TRUE(zipstart::removeContents(root)) << row.label;
    EXPECT_TRUE(fs::is_empty(workDir_)) << row.label;
  }
}

}  // namespace
