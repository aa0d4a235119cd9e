// Resource directories no linker writes, as a hostile image handed to `inspect` or `pack --stub`
// carries them: they must be refused, and refused at once, however large a tree they describe.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "pack/pack_error.h"
#include "pack/pe_image.h"
#include "pack/resource_format.h"
#include "pack/resource_section_reader.h"
#include "synthetic_image.h"
#include "test_inputs.h"

namespace zipstart {
namespace {

using Entries = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // name or id, target

void writeTable(Bytes& section, std::uint32_t at, const Entries& entries) {
  writeLe16(&section[at + rsrc::kIdEntryCount], static_cast<std::uint16_t>(entries.size()));
  for (std::size_t index = 0; index < entries.size(); ++index) {
    writeLe32(&section[at + rsrc::kTableSize + index * rsrc::kEntrySize], entries[index].first);
    writeLe32(&section[at + rsrc::kTableSize + index * rsrc::kEntrySize + 4], entries[index].second);
  }
}

void writeDataEntry(Bytes& section, std::uint32_t at, std::uint32_t data, std::uint32_t size) {
  writeLe32(&section[at], packtest::kSyntheticSectionRva + data);
  writeLe32(&section[at + 4], size);
}

void writeName(Bytes& section, std::uint32_t at, const std::u16string& name) {
  writeLe16(&section[at], static_cast<std::uint16_t>(name.size()));
  for (std::size_t index = 0; index < name.size(); ++index) writeLe16(&section[at + 2 + 2 * index], name[index]);
}

std::uint32_t directory(std::uint32_t at) { return rsrc::kHighBit | at; }

ResourceTree readSection(const Bytes& section) {
  const boost::filesystem::path file = packtest::scratchFolder() / "hostile.exe";
  packtest::writeFile(file, packtest::syntheticImage(section));
  return readResourceTree(PeImage(file));
}

// 1.6 MB of tables that all overlap the root's list of 65,535 entries: walked entry by entry, a
// tree of some four billion resources.
Bytes overlappingTables() {
  Bytes section(1600 * 1024, 0);
  Entries entries;
  for (std::uint32_t index = 0; index < 0xFFFF; ++index) entries.emplace_back(index, directory(8 + 8 * index));
  writeTable(section, 0, entries);
  return section;
}

// Two resources whose language tables lead to one data entry.
Bytes sharedDataEntry() {
  Bytes section(256, 0);
  writeTable(section, 0, {{10, directory(24)}});
  writeTable(section, 24, {{1, directory(56)}, {2, directory(80)}});
  writeTable(section, 56, {{0, 104}});
  writeTable(section, 80, {{0, 104}});
  writeDataEntry(section, 104, 128, 4);
  return section;
}

TEST(HostileResourceDirectory, OverlappingOrSharedStructuresAreRefused) {
  const std::pair<const char*, std::function<Bytes()>> cases[] = {
      {"tables overlapping the root", overlappingTables},
      {"a shared data entry", sharedDataEntry},
  };
  for (const auto& [name, section] : cases) {
    try {
      readSection(section());
      ADD_FAILURE() << name << ": not refused";
    } catch (const ImageFormatError& error) {
      EXPECT_NE(std::string(error.what()).find("structures that overlap or are listed twice"), std::string::npos)
          << name << ": " << error.what();
    }
  }
}

// A linker may pool its strings: one name serving two types is read, once.
TEST(HostileResourceDirectory, ANameSharedByTwoEntriesIsRead) {
  Bytes section(512, 0);
  writeTable(section, 0, {{10, directory(32)}, {11, directory(56)}});
  writeTable(section, 32, {{rsrc::kHighBit | 400, directory(80)}});
  writeTable(section, 56, {{rsrc::kHighBit | 400, directory(104)}});
  writeTable(section, 80, {{0, 128}});
  writeTable(section, 104, {{0, 144}});
  writeDataEntry(section, 128, 160, 4);
  writeDataEntry(section, 144, 168, 4);
  writeName(section, 400, u"SHARED");
  const ResourceTree tree = readSection(section);
  EXPECT_NE(tree.find(10, u"SHARED", 0), nullptr);
  EXPECT_NE(tree.find(11, u"SHARED", 0), nullptr);
}

}  // namespace
}  // namespace zipstart
