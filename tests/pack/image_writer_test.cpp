#include "pack/image_writer.h"

#include <gtest/gtest.h>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <cstdlib>
#include <functional>
#include <random>

#include "pack/file_io.h"
#include "pack/pack_error.h"
#include "pack/pe_checksum.h"
#include "pack/pe_format.h"
#include "pack/resource_format.h"
#include "pack/resource_section_reader.h"
#include "test_inputs.h"

namespace zipstart {
namespace {

// More than one copy chunk, and no multiple of any alignment.
constexpr std::size_t kPayloadSize = 3 * 1024 * 1024 + 5;
constexpr std::size_t kOverlaySize = 1001;

Bytes noise(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  Bytes bytes(size);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(generator());
  return bytes;
}

struct Edit {
  const char* name;
  std::function<void(ResourceTree& tree, const boost::filesystem::path& scratch)> apply;
};

const Edit kEdits[] = {
    {"unchanged", [](ResourceTree&, const boost::filesystem::path&) {}},
    {"payload streamed from a file",
     [](ResourceTree& tree, const boost::filesystem::path& scratch) {
       const boost::filesystem::path payload = scratch / "payload.bin";
       packtest::writeFile(payload, noise(kPayloadSize, 1));
       tree.set(u"BINARY", 500, rsrc::kLanguageNeutral, ResourceData(FileRange{payload, 0, kPayloadSize}));
       tree.set(u"BINARY", 502, rsrc::kLanguageNeutral, ResourceData(Bytes{0}));
       tree.set(u"BINARY", 503, rsrc::kLanguageNeutral, ResourceData(Bytes{}));
     }},
    {"icons removed: a smaller section",
     [](ResourceTree& tree, const boost::filesystem::path&) {
       while (const ResourceTree::Names* icons = tree.find(rsrc::kTypeIcon))
         tree.remove(rsrc::kTypeIcon, icons->begin()->first);
     }},
};

// A copy of the image with bytes after its last section, as a signature or an appended archive
// would leave them.
boost::filesystem::path copyWithOverlay(const boost::filesystem::path& image, const boost::filesystem::path& scratch) {
  Bytes bytes = packtest::readFile(image);
  const Bytes overlay = noise(kOverlaySize, 2);
  bytes.insert(bytes.end(), overlay.begin(), overlay.end());
  const boost::filesystem::path copy = scratch / "input.exe";
  packtest::writeFile(copy, bytes);
  return copy;
}

Bytes sectionBytes(const PeImage& image, const Section& section) {
  return InputFile(image.file()).read(section.pointerToRawData, section.sizeOfRawData);
}

void expectSameResources(const ResourceTree& expected, const ResourceTree& found) {
  ASSERT_EQ(expected.types().size(), found.types().size());
  for (const auto& [type, names] : expected.types())
    for (const auto& [name, languages] : names)
      for (const auto& [language, data] : languages) {
        const ResourceData* written = found.find(type, name, language);
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->read(), data.read());
      }
}

void expectMovedTail(const PeImage& before, const PeImage& after) {
  const Section& oldResources = before.resourceSection();
  const Section& newResources = after.resourceSection();
  EXPECT_EQ(newResources.virtualAddress, oldResources.virtualAddress);
  EXPECT_EQ(newResources.pointerToRawData, oldResources.pointerToRawData);
  EXPECT_EQ(newResources.sizeOfRawData, alignUp(newResources.virtualSize, after.fileAlignment()));
  EXPECT_EQ(after.directory(pe::kResourceDirectory).size, newResources.virtualSize);
  const std::int64_t memoryShift =
      static_cast<std::int64_t>(
          alignUp(newResources.virtualAddress + newResources.virtualSize, after.sectionAlignment())) -
      static_cast<std::int64_t>(
          alignUp(oldResources.virtualAddress + oldResources.virtualSize, before.sectionAlignment()));
  const std::int64_t fileShift =
      static_cast<std::int64_t>(after.resourceSectionEnd()) - static_cast<std::int64_t>(before.resourceSectionEnd());
  ASSERT_EQ(after.sections().size(), before.sections().size());
  for (std::size_t index = 0; index < before.sections().size(); ++index) {
    if (index == before.resourceSectionIndex()) continue;
    const Section& old = before.sections()[index];
    const Section& moved = after.sections()[index];
    const bool follows = index > before.resourceSectionIndex();
    EXPECT_EQ(moved.virtualAddress, old.virtualAddress + (follows ? memoryShift : 0)) << old.name;
    if (old.pointerToRawData != 0) {
      EXPECT_EQ(moved.pointerToRawData, old.pointerToRawData + (follows ? fileShift : 0)) << old.name;
    }
    EXPECT_EQ(sectionBytes(after, moved), sectionBytes(before, old)) << old.name;
  }
  const Section& relocations = after.sections()[after.resourceSectionIndex() + 1];
  EXPECT_EQ(after.directory(pe::kBaseRelocationDirectory).address, relocations.virtualAddress);
  EXPECT_EQ(after.directory(pe::kBaseRelocationDirectory).size, before.directory(pe::kBaseRelocationDirectory).size);
  if (before.pointerToSymbolTable() != 0) {
    EXPECT_EQ(after.pointerToSymbolTable(), before.pointerToSymbolTable() + fileShift);
  }
  // Everything stored after the resources, overlay included, is carried along unchanged.
  const std::uint64_t tail = before.fileSize() - before.resourceSectionEnd();
  EXPECT_EQ(after.fileSize() - after.resourceSectionEnd(), tail);
  EXPECT_EQ(InputFile(after.file()).read(after.resourceSectionEnd(), tail),
            InputFile(before.file()).read(before.resourceSectionEnd(), tail));
}

void expectHeaderSums(const PeImage& before, const PeImage& after) {
  std::uint64_t imageEnd = 0;
  for (const Section& section : after.sections())
    imageEnd = std::max(imageEnd, alignUp(section.virtualAddress + sizeInMemory(section), after.sectionAlignment()));
  const std::size_t optional = after.offsets().optionalHeader;
  EXPECT_EQ(readLe32(&after.headers()[optional + pe::kSizeOfImage]), imageEnd);
  EXPECT_EQ(after.sizeOfInitializedData() - after.resourceSection().sizeOfRawData,
            before.sizeOfInitializedData() - alignUp(before.resourceSection().sizeOfRawData, before.fileAlignment()));
  boost::filesystem::ifstream in(after.file(), std::ios::binary);
  EXPECT_EQ(readLe32(&after.headers()[optional + pe::kCheckSum]), peChecksum(in, optional + pe::kCheckSum));
}

void expectPefileFindsNothingWrong(const boost::filesystem::path& image) {
  if (!packtest::checker()) return;
  const boost::filesystem::path report = image.parent_path() / "pefile-report.txt";
  const std::string command = "/usr/bin/python3 '" + packtest::checker()->string() + "' '" + image.string() + "' > '" +
                              report.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  const Bytes text = packtest::readFile(report);
  EXPECT_EQ(status, 0) << std::string(text.begin(), text.end());
}

class ImageWriterOfImage : public testing::TestWithParam<boost::filesystem::path> {};

TEST_P(ImageWriterOfImage, WritesTheNewResourcesAndMovesWhatFollowsThem) {
  const boost::filesystem::path scratch = packtest::scratchFolder();
  const PeImage before(copyWithOverlay(GetParam(), scratch));
  for (const Edit& edit : kEdits) {
    SCOPED_TRACE(edit.name);
    ResourceTree tree = readResourceTree(before);
    edit.apply(tree, scratch);
    const boost::filesystem::path output = scratch / "output.exe";
    writeImage(before, tree, output);
    const PeImage after(output);
    expectSameResources(tree, readResourceTree(after));
    expectMovedTail(before, after);
    expectHeaderSums(before, after);
    expectPefileFindsNothingWrong(output);
  }
}

// ld pads a section it merged from several to the sum of their sizes; its other sections are
// what the writer writes too, so the whole file comes back unchanged.
TEST_P(ImageWriterOfImage, WritesAnUnchangedTreeAsLdDidAndTheSameBytesEveryTime) {
  const boost::filesystem::path scratch = packtest::scratchFolder();
  const PeImage original(GetParam());
  writeImage(original, readResourceTree(original), scratch / "once.exe");
  const PeImage once(scratch / "once.exe");
  writeImage(once, readResourceTree(once), scratch / "twice.exe");
  EXPECT_EQ(packtest::readFile(scratch / "twice.exe"), packtest::readFile(scratch / "once.exe"));
  if (once.resourceSection().virtualSize == original.resourceSection().virtualSize) {
    EXPECT_EQ(packtest::readFile(scratch / "once.exe"), packtest::readFile(GetParam()));
  }
}

INSTANTIATE_TEST_SUITE_P(Images, ImageWriterOfImage, testing::ValuesIn(packtest::images()),
                         [](const auto& info) { return packtest::imageName(info.param); });

TEST(ImageWriter, AFailureLeavesNoOutputBehind) {
  const boost::filesystem::path scratch = packtest::scratchFolder();
  const PeImage image(packtest::images().front());
  ResourceTree tree = readResourceTree(image);
  tree.set(u"BINARY", 500, rsrc::kLanguageNeutral, ResourceData(FileRange{scratch / "gone.bin", 0, 10}));
  EXPECT_THROW(writeImage(image, tree, scratch / "output.exe"), FileAccessError);
  EXPECT_FALSE(boost::filesystem::exists(scratch / "output.exe"));
  EXPECT_THROW(writeImage(image, readResourceTree(image), scratch / "no such folder" / "output.exe"), FileAccessError);
}

}  // namespace
}  // namespace zipstart
