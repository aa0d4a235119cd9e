#include "pack/icon_group.h"

#include <gtest/gtest.h>

#include "pack/pack_error.h"
#include "pack/pe_image.h"
#include "pack/resource_format.h"
#include "pack/resource_section_reader.h"
#include "test_inputs.h"

namespace zipstart {
namespace {

constexpr std::uint16_t kLauncherGroup = 131;
constexpr std::uint16_t kGerman = 1031;

class IconGroupOfImage : public testing::TestWithParam<boost::filesystem::path> {};

// The images carry the ICO file given as --icon as windres made it into resources.
TEST_P(IconGroupOfImage, TheImagesIconFileGivesWhatWindresMadeOfIt) {
  const ResourceTree original = readResourceTree(PeImage(GetParam()));
  ResourceTree tree = original;
  replaceIconGroup(tree, kLauncherGroup, readIconFile(packtest::iconFile()));
  EXPECT_EQ(tree.find(rsrc::kTypeGroupIcon, kLauncherGroup, kGerman)->read(),
            original.find(rsrc::kTypeGroupIcon, kLauncherGroup, kGerman)->read());
  ASSERT_EQ(tree.find(rsrc::kTypeIcon)->size(), original.find(rsrc::kTypeIcon)->size());
  for (const auto& [id, languages] : *original.find(rsrc::kTypeIcon))
    EXPECT_EQ(tree.find(rsrc::kTypeIcon, id, kGerman)->read(), languages.at(kGerman).read()) << "icon " << id.number();
}

INSTANTIATE_TEST_SUITE_P(Images, IconGroupOfImage, testing::ValuesIn(packtest::images()),
                         [](const auto& info) { return packtest::imageName(info.param); });

const Bytes kPng{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 'I', 'H', 'D', 'R'};

Bytes bitmap(std::size_t size) {
  Bytes data(size, 0x55);
  writeLe32(data.data(), 40);
  return data;
}

// An ICO file: header, 16-byte directory entries, then the images in their order.
Bytes icoFile(const std::vector<IconImage>& images) {
  Bytes file;
  appendLe16(file, 0);
  appendLe16(file, 1);
  appendLe16(file, static_cast<std::uint16_t>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const IconImage& image : images) {
    file.insert(file.end(), {image.width, image.height, image.colorCount, 0});
    appendLe16(file, image.planes);
    appendLe16(file, image.bitCount);
    appendLe32(file, static_cast<std::uint32_t>(image.data.size()));
    appendLe32(file, offset);
    offset += static_cast<std::uint32_t>(image.data.size());
  }
  for (const IconImage& image : images) file.insert(file.end(), image.data.begin(), image.data.end());
  return file;
}

Bytes group(const std::vector<std::uint16_t>& ids) {
  Bytes data{0, 0, 1, 0, static_cast<std::uint8_t>(ids.size()), 0};
  for (const std::uint16_t id : ids) {
    data.insert(data.end(), {16, 16, 0, 0, 1, 0, 32, 0, 40, 0, 0, 0});
    appendLe16(data, id);
  }
  return data;
}

TEST(IconGroup, ReplacesTheGroupAndItsIconsOnlyTakingFreeIds) {
  ResourceTree tree;
  tree.set(rsrc::kTypeGroupIcon, kLauncherGroup, kGerman, ResourceData(group({1, 2})));
  tree.set(rsrc::kTypeGroupIcon, 200, kGerman, ResourceData(group({3})));
  for (const std::uint16_t id : {1, 2, 3}) tree.set(rsrc::kTypeIcon, id, kGerman, ResourceData(bitmap(40)));
  const Bytes png = kPng;
  const Bytes palette = bitmap(41);
  const Bytes full = bitmap(42);
  // A 256-pixel PNG and a palette bitmap whose planes and bits are left 0, as some tools write them.
  const std::vector<IconImage> images = parseIconFile(icoFile({
      {0, 0, 0, 0, 0, png},
      {16, 16, 16, 0, 0, palette},
      {32, 32, 0, 1, 32, full},
  }));

  replaceIconGroup(tree, kLauncherGroup, images);

  const Bytes expectedGroup{0, 0, 1, 0, 3,  0, 0, 0, 0, 0, 1,  0,  0, 0, 12, 0, 0,  0, 1,  0, 16, 16, 16, 0,
                            1, 0, 4, 0, 41, 0, 0, 0, 2, 0, 32, 32, 0, 0, 1,  0, 32, 0, 42, 0, 0,  0,  4,  0};
  EXPECT_EQ(tree.find(rsrc::kTypeGroupIcon, kLauncherGroup, kGerman)->read(), expectedGroup);
  EXPECT_EQ(tree.find(rsrc::kTypeIcon, 1, kGerman)->read(), png);
  EXPECT_EQ(tree.find(rsrc::kTypeIcon, 2, kGerman)->read(), palette);
  EXPECT_EQ(tree.find(rsrc::kTypeIcon, 3, kGerman)->read(), bitmap(40));
  EXPECT_EQ(tree.find(rsrc::kTypeIcon, 4, kGerman)->read(), full);
  EXPECT_EQ(tree.find(rsrc::kTypeIcon)->size(), 4u);
  EXPECT_EQ(tree.find(rsrc::kTypeGroupIcon, 200, kGerman)->read(), group({3}));
}

TEST(IconGroup, ANewGroupIsLanguageNeutral) {
  ResourceTree tree;
  replaceIconGroup(tree, kLauncherGroup, parseIconFile(icoFile({{16, 16, 0, 1, 32, bitmap(40)}})));
  EXPECT_NE(tree.find(rsrc::kTypeGroupIcon, kLauncherGroup, rsrc::kLanguageNeutral), nullptr);
  EXPECT_NE(tree.find(rsrc::kTypeIcon, 1, rsrc::kLanguageNeutral), nullptr);
}

struct IconDamage {
  const char* name;
  Bytes file;
  const char* message;
};

Bytes withByte(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

TEST(IconGroup, RefusesWhatIsNotAnIcoFile) {
  const Bytes good = icoFile({{16, 16, 0, 1, 32, bitmap(40)}});
  const IconDamage cases[] = {
      {"nothing", {}, "not an icon file"},
      {"a cursor", withByte(good, 2, 2), "not an icon file"},
      {"a PNG on its own", kPng, "not an icon file"},
      {"no images", withByte(good, 4, 0), "without images"},
      {"a directory cut short", withByte(good, 4, 5), "cut short"},
      {"an image past the end", Bytes(good.begin(), good.end() - 1), "cut short"},
      {"an image that is neither a bitmap nor a PNG", withByte(good, 22, 'B'), "neither a bitmap nor a PNG"},
  };
  for (const IconDamage& test : cases) {
    try {
      parseIconFile(test.file);
      ADD_FAILURE() << test.name << ": not refused";
    } catch (const IconFormatError& error) {
      EXPECT_NE(std::string(error.what()).find(test.message), std::string::npos) << test.name << ": " << error.what();
    }
  }
}

TEST(IconGroup, ARefusedFileIsNamed) {
  const boost::filesystem::path file = packtest::scratchFolder() / "picture.png";
  packtest::writeFile(file, kPng);
  try {
    readIconFile(file);
    ADD_FAILURE() << "not refused";
  } catch (const IconFormatError& error) {
    EXPECT_EQ(std::string(error.what()), file.string() + " is not an icon file");
  }
}

}  // namespace
}  // namespace zipstart
