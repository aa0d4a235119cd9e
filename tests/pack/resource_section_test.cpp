/*
 * Checks the resource section writer and reader against ld's output, against a walk of the raw
 * bytes and against damaged input. One test reads the tree of a linked image, lays it out again at
 * the same address and compares the result with the bytes in the file. Another builds a tree in
 * memory and walks the written section without the reader, so a mistake shared by reader and
 * writer would still show. The last overwrites single fields in copies of the first image and
 * expects the reader to refuse each copy with a message of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "pack/file_io.h"
#include "pack/pack_error.h"
#include "pack/pe_image.h"
#include "pack/resource_format.h"
#include "pack/resource_section_layout.h"
#include "pack/resource_section_reader.h"
#include "test_inputs.h"

namespace zipstart {
namespace {

Bytes writtenSection(const ResourceTree& tree, std::uint32_t rva) {
  std::ostringstream out;
  ResourceSectionLayout(tree, rva).writeTo(out);
  const std::string text = out.str();
  return Bytes(text.begin(), text.end());
}

// The raw size may include padding up to the file alignment, and the virtual size may reach beyond
// what is stored. Taking the smaller of the two leaves out that padding and stays within the
// stored bytes.
Bytes storedSection(const PeImage& image) {
  const Section& section = image.resourceSection();
  return InputFile(image.file()).read(section.pointerToRawData, std::min(section.sizeOfRawData, section.virtualSize));
}

class ResourceSectionOfImage : public testing::TestWithParam<boost::filesystem::path> {};

TEST_P(ResourceSectionOfImage, LaidOutAgainGivesTheBytesLdWrote) {
  const PeImage image(GetParam());
  // Data entries hold addresses in memory, so the tree has to be laid out at the image's own
  // section address; at another one the entries would differ however right the layout.
  const Bytes ours = writtenSection(readResourceTree(image), image.resourceSection().virtualAddress);
  const Bytes lds = storedSection(image);
  // std::mismatch is given no end for the second range, so the test has to stop here if ld's
  // section is the shorter one.
  ASSERT_LE(ours.size(), lds.size());
  const auto differs = std::mismatch(ours.begin(), ours.end(), lds.begin());
  EXPECT_EQ(differs.first, ours.end()) << "first difference at offset " << differs.first - ours.begin();
  // When ld merges resource sections it keeps the sum of their sizes; what the merged tree does
  // not use stays zero.
  EXPECT_TRUE(std::all_of(lds.begin() + static_cast<std::ptrdiff_t>(ours.size()), lds.end(),
                          [](std::uint8_t byte) { return byte == 0; }));
}

// gtest evaluates images() while it initialises, so the command line must have been taken by then.
INSTANTIATE_TEST_SUITE_P(Images, ResourceSectionOfImage, testing::ValuesIn(packtest::images()),
                         [](const auto& info) { return packtest::imageName(info.param); });

// A name is a 16-bit count of code units, then the units without a terminator: u"BINARY" is a 6
// followed by twelve bytes.
std::u16string nameAt(const Bytes& section, std::uint32_t offset) {
  std::u16string name(readLe16(&section[offset]), u'\0');
  for (std::size_t index = 0; index < name.size(); ++index) name[index] = readLe16(&section[offset + 2 + 2 * index]);
  return name;
}

// Offsets of the data entries, in the order a walk of the tree meets them.
std::vector<std::uint32_t> dataEntries(const Bytes& section, std::uint32_t table = 0, int level = 0) {
  std::vector<std::uint32_t> found;
  // Named and numbered entries form one array behind the table's header, so the sum of both counts
  // is its length.
  const std::size_t count =
      readLe16(&section[table + rsrc::kNamedEntryCount]) + readLe16(&section[table + rsrc::kIdEntryCount]);
  for (std::size_t index = 0; index < count; ++index) {
    const std::uint32_t target = readLe32(&section[table + rsrc::kTableSize + index * rsrc::kEntrySize + 4]);
    // At the last level the field is the plain offset of a data entry. Above it the high bit marks
    // a directory and must be masked off to get the offset.
    if (level + 1 == rsrc::kLevels) {
      found.push_back(target);
    } else {
      const std::vector<std::uint32_t> below = dataEntries(section, target & ~rsrc::kHighBit, level + 1);
      found.insert(found.end(), below.begin(), below.end());
    }
  }
  return found;
}

// windres turns names into capitals, so ld's images cannot show how names of mixed case or
// beyond ASCII are ordered, nor data of sizes that are no multiple of 8, nor no data at all.
TEST(ResourceSectionLayout, OrdersNamesByCodeUnitsBeforeNumbersAndStartsDataOnMultiplesOf8) {
  const std::uint32_t rva = 0x5000;
  ResourceTree tree;
  const ResourceId types[] = {24, u"b", 3, u"\u00E4", u"BINARY", u"a", u"B", 16};
  for (const ResourceId& type : types) tree.set(type, 1, rsrc::kLanguageNeutral, ResourceData(Bytes(3, 0xAB)));
  tree.set(u"B", 2, rsrc::kLanguageNeutral, ResourceData(Bytes{}));
  const Bytes section = writtenSection(tree, rva);

  const std::vector<std::u16string> names{u"B", u"BINARY", u"a", u"b", u"\u00E4"};
  const std::vector<std::uint32_t> numbers{3, 16, 24};
  ASSERT_EQ(readLe16(&section[rsrc::kNamedEntryCount]), names.size());
  ASSERT_EQ(readLe16(&section[rsrc::kIdEntryCount]), numbers.size());
  for (std::size_t index = 0; index < names.size() + numbers.size(); ++index) {
    const std::uint32_t field = readLe32(&section[rsrc::kTableSize + index * rsrc::kEntrySize]);
    if (index < names.size())
      EXPECT_EQ(nameAt(section, field & ~rsrc::kHighBit), names[index]) << "entry " << index;
    else
      EXPECT_EQ(field, numbers[index - names.size()]) << "entry " << index;
  }

  // Three bytes that start at 8n end at 8n + 3, so the next data starts at 8n + 8 or later. Empty
  // data ends where it starts, so its successor may have the same offset.
  std::uint32_t previousEnd = 0;
  for (const std::uint32_t entry : dataEntries(section)) {
    const std::uint32_t offset = readLe32(&section[entry]) - rva;
    const std::uint32_t size = readLe32(&section[entry + 4]);
    EXPECT_EQ(offset % rsrc::kDataAlignment, 0u);
    EXPECT_GE(offset, previousEnd);
    EXPECT_LE(offset + size, section.size());
    EXPECT_TRUE(std::all_of(&section[offset], &section[offset] + size, [](std::uint8_t byte) { return byte == 0xAB; }));
    previousEnd = offset + size;
  }
  // The walk ends with the three bytes of type 24, so the section must close with five bytes of
  // padding.
  EXPECT_EQ(section.size(), alignUp(previousEnd, rsrc::kDataAlignment));
}

// A damage done to the resource section of a copy of an image, given the section's bytes in the file.
struct DirectoryDamage {
  const char* name;
  std::function<void(std::uint8_t* section)> damage;
  const char* message;
};

// The offset of the first entry of the table reached by following first entries `depth` times.
std::uint32_t firstEntry(const std::uint8_t* section, int depth) {
  std::uint32_t table = 0;
  for (int level = 0; level < depth; ++level)
    table = readLe32(section + table + rsrc::kTableSize + 4) & ~rsrc::kHighBit;
  return table + rsrc::kTableSize;
}

TEST(ResourceDirectory, DamageIsRefused) {
  // Offsets count from the start of the section, so kHighBit alone means a directory at offset 0,
  // which is the root. Depths 0, 1 and 2 of firstEntry are the type, name and language levels.
  const DirectoryDamage cases[] = {
      {"entries past the section", [](std::uint8_t* section) { writeLe16(section + rsrc::kIdEntryCount, 0xFFFF); },
       "an offset outside the resource section"},
      {"a loop back to the root",
       [](std::uint8_t* section) { writeLe32(section + firstEntry(section, 1) + 4, rsrc::kHighBit); },
       "structures that overlap or are listed twice"},
      {"data at the type level",
       [](std::uint8_t* section) {
         // The language entry's target has no high bit, so copied into the type entry it claims
         // data two levels too early.
         writeLe32(section + firstEntry(section, 0) + 4, readLe32(section + firstEntry(section, 2) + 4));
       },
       "data where a directory belongs"},
      {"a directory at the language level",
       [](std::uint8_t* section) { writeLe32(section + firstEntry(section, 2) + 4, rsrc::kHighBit); },
       "a directory where data belongs"},
      {"a named language",
       [](std::uint8_t* section) {
         // Setting the high bit turns the language's number into the offset of a name.
         writeLe32(section + firstEntry(section, 2), rsrc::kHighBit | readLe32(section + firstEntry(section, 0)));
       },
       "a language given by name"},
      {"data outside every section",
       [](std::uint8_t* section) { writeLe32(section + readLe32(section + firstEntry(section, 2) + 4), 0xFFFFFF00); },
       "resource data outside the image's sections"},
  };
  const boost::filesystem::path original = packtest::images().front();
  const std::uint32_t start = PeImage(original).resourceSection().pointerToRawData;
  const boost::filesystem::path damaged = packtest::scratchFolder() / "damaged.exe";
  for (const DirectoryDamage& test : cases) {
    // Read afresh for each case, so that one damage cannot hide the effect of the next.
    Bytes bytes = packtest::readFile(original);
    test.damage(&bytes[start]);
    packtest::writeFile(damaged, bytes);
    try {
      readResourceTree(PeImage(damaged));
      ADD_FAILURE() << test.name << ": not refused";
    } catch (const ImageFormatError& error) {
      EXPECT_NE(std::string(error.what()).find(test.message), std::string::npos) << test.name << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace zipstart
