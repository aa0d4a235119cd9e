/*
 * Checks that version blocks survive parsing and serializing, that edits give the same bytes as
 * windres, and that malformed blocks are refused. The tests on images take their blocks from the
 * resource tree of each image. The others start from smallBlock, a minimal tree of records that is
 * serialized and then damaged at fixed byte offsets, so its shape and those offsets have to change
 * together.
 */
#include "pack/version_info.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "pack/pack_error.h"
#include "pack/pe_image.h"
#include "pack/resource_format.h"
#include "pack/resource_section_reader.h"
#include "test_inputs.h"

namespace zipstart {
namespace {

// The test images carry the launcher's version block as id 1 and, as id 2, the block windres
// makes from the launcher's script with these edits written in.
constexpr std::uint16_t kLauncherBlock = 1;
constexpr std::uint16_t kEditedBlock = 2;
constexpr VersionNumber kEditedVersion{2, 5, 0, 77};
const std::pair<const char*, const char*> kEditedStrings[] = {
    {"CompanyName", "Beispiel GmbH & Co. KG"},
    {"FileDescription", "Einrichtung f\u00FCr Gr\u00F6\u00DFeres"},
    {"LegalCopyright", "\u00A9 2024 Beispiel"},
    {"ProductName", "Muster"},
    {"Comments", "\U0001D11E neu"},  // not in the launcher's block: appended
};

class VersionInfoOfImage : public testing::TestWithParam<boost::filesystem::path> {};

TEST_P(VersionInfoOfImage, WritesTheBlockBackByteForByte) {
  const ResourceTree tree = readResourceTree(PeImage(GetParam()));
  const ResourceTree::Names* blocks = tree.find(rsrc::kTypeVersion);
  ASSERT_NE(blocks, nullptr);
  // Goes through every version block of the image, the edited one included, in each of its
  // languages.
  for (const auto& [name, languages] : *blocks)
    for (const auto& [language, data] : languages) {
      const Bytes block = data.read();
      EXPECT_EQ(VersionInfo::parse(block).serialize(), block) << "language " << language;
    }
}

TEST_P(VersionInfoOfImage, EditsGiveWhatWindresMakesOfTheEditedScript) {
  const ResourceTree tree = readResourceTree(PeImage(GetParam()));
  const ResourceTree::Languages* edited = tree.find(rsrc::kTypeVersion, kEditedBlock);
  if (edited == nullptr) GTEST_SKIP() << "no edited block to compare with";
  VersionInfo info = VersionInfo::parse(tree.find(rsrc::kTypeVersion, kLauncherBlock)->begin()->second.read());
  for (const auto& [key, value] : kEditedStrings) info.setString(key, value);
  info.setVersion(kEditedVersion);
  const Bytes written = info.serialize();
  EXPECT_EQ(written, edited->begin()->second.read());

  // Equal bytes do not show that the getters work, so the edits are also read back through a fresh
  // parse.
  const VersionInfo reread = VersionInfo::parse(written);
  EXPECT_EQ(reread.fileVersion(), kEditedVersion);
  EXPECT_EQ(reread.productVersion(), kEditedVersion);
  const auto strings = reread.strings();
  for (const auto& [key, value] : kEditedStrings)
    EXPECT_NE(std::find(strings.begin(), strings.end(), std::pair<std::string, std::string>(key, value)), strings.end())
        << key;
}

INSTANTIATE_TEST_SUITE_P(Images, VersionInfoOfImage, testing::ValuesIn(packtest::images()),
                         [](const auto& info) { return packtest::imageName(info.param); });

// The root has 6 bytes of lengths and type and a key of 15 characters with its terminator, 32
// bytes; 38 is rounded up to 40. The fixed information fills bytes 40 to 91, and the
// StringFileInfo record starts at 92.
VersionNode smallBlock() {
  Bytes fixed(52, 0);
  writeLe32(fixed.data(), 0xFEEF04BD);
  // The value is u"a" and its terminator as little-endian UTF-16.
  VersionNode table{u"040704b0", true, {}, {VersionNode{u"ProductName", true, {'a', 0, 0, 0}, {}}}};
  return VersionNode{u"VS_VERSION_INFO", false, fixed, {VersionNode{u"StringFileInfo", true, {}, {table}}}};
}

struct BlockDamage {
  const char* name;
  // Takes the whole block rather than a pointer into it, because some cases change its size.
  std::function<void(Bytes& block)> damage;
  const char* message;
};

TEST(VersionInfo, DamagedBlocksAreRefused) {
  // Shortening the block by two bytes leaves the length in its header too large. A length of 20
  // leaves 14 bytes for the key, seven characters and no terminator. Byte 92 begins the first
  // child's length, byte 6 is the key's first letter, and byte 40 is the lowest byte of the
  // signature.
  const BlockDamage cases[] = {
      {"cut inside its header", [](Bytes& block) { block.resize(4); }, "a record cut short"},
      {"longer than the resource", [](Bytes& block) { block.resize(block.size() - 2); }, "longer than its parent"},
      {"a record of no length", [](Bytes& block) { writeLe16(&block[92], 0); }, "longer than its parent"},
      {"a key without its end", [](Bytes& block) { writeLe16(&block[0], 20); }, "a key without its end"},
      {"another kind of block", [](Bytes& block) { block[6] = 'W'; }, "not a VS_VERSIONINFO block"},
      {"fixed information without its signature", [](Bytes& block) { block[40] = 0; }, "not a VS_VERSIONINFO block"},
  };
  for (const BlockDamage& test : cases) {
    Bytes block = serializeVersionNode(smallBlock());
    test.damage(block);
    try {
      VersionInfo::parse(block);
      ADD_FAILURE() << test.name << ": not refused";
    } catch (const ImageFormatError& error) {
      EXPECT_NE(std::string(error.what()).find(test.message), std::string::npos) << test.name << ": " << error.what();
    }
  }
}

TEST(VersionInfo, RecordsNestedDeeperThanAVersionBlockAreRefused) {
  VersionNode root = smallBlock();
  // Root, StringFileInfo, table and string make four levels; the added record would be a fifth.
  root.children[0].children[0].children[0].children.push_back(VersionNode{u"deeper", true, {}, {}});
  EXPECT_THROW(VersionInfo::parse(serializeVersionNode(root)), ImageFormatError);
}

TEST(VersionInfo, RefusesTextThatIsNotUtf8) {
  VersionInfo info = VersionInfo::parse(serializeVersionNode(smallBlock()));
  // 0xC3 opens a two-byte sequence, and nothing follows it.
  EXPECT_THROW(info.setString("ProductName", "\xC3"), std::invalid_argument);
}

TEST(VersionInfo, AVersionWithoutAStringTableIsRefusedAndTheBlockKept) {
  VersionNode root = smallBlock();
  root.children.clear();
  const Bytes block = serializeVersionNode(root);
  VersionInfo info = VersionInfo::parse(block);
  EXPECT_THROW(info.setVersion(kEditedVersion), ImageFormatError);
  // The refusal has to come before anything is changed: had the fixed information already taken
  // the new version, these bytes would differ.
  EXPECT_EQ(info.serialize(), block);
}

}  // namespace
}  // namespace zipstart
