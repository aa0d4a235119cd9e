#include "pack/pe_image.h"

#include <gtest/gtest.h>

#include <functional>

#include "pack/pack_error.h"
#include "pack/pe_format.h"
#include "test_inputs.h"

namespace zipstart {
namespace {

class PeImageOfImage : public testing::TestWithParam<boost::filesystem::path> {};

// ld puts the relocations right after the resources, on the next multiple of the file
// alignment, even where it leaves the resource section's raw size unaligned.
TEST_P(PeImageOfImage, FindsTheResourceSectionAndWhereWhatFollowsItStarts) {
  const PeImage image(GetParam());
  EXPECT_EQ(image.resourceSection().name, ".rsrc");
  const Section& next = image.sections().at(image.resourceSectionIndex() + 1);
  EXPECT_EQ(next.name, ".reloc");
  EXPECT_EQ(image.resourceSectionEnd(), next.pointerToRawData);
  EXPECT_EQ(image.directory(pe::kBaseRelocationDirectory).address, next.virtualAddress);
}

INSTANTIATE_TEST_SUITE_P(Images, PeImageOfImage, testing::ValuesIn(packtest::images()),
                         [](const auto& info) { return packtest::imageName(info.param); });

enum class Refusal { kFormat, kSigned };

// A change to a copy of a good image, given its bytes and its headers as read.
struct HeaderDamage {
  const char* name;
  std::function<void(Bytes& bytes, const PeImage& image)> damage;
  Refusal refusal;
  const char* message;
};

std::uint8_t* directoryAt(Bytes& bytes, const PeImage& image, std::size_t index) {
  return &bytes[image.offsets().dataDirectories + index * pe::kDataDirectorySize];
}

std::uint8_t* sectionHeaderAt(Bytes& bytes, const PeImage& image, std::size_t index) {
  return &bytes[image.offsets().sectionTable + index * pe::kSectionHeaderSize];
}

TEST(PeImage, RefusesWhatItCannotRewrite) {
  const HeaderDamage cases[] = {
      {"an empty file", [](Bytes& bytes, const PeImage&) { bytes.clear(); }, Refusal::kFormat,
       "not a PE image (cut short)"},
      {"text", [](Bytes& bytes, const PeImage&) { bytes.assign(200, 'x'); }, Refusal::kFormat, "no MZ header"},
      {"no PE signature", [](Bytes& bytes, const PeImage& image) { bytes[image.offsets().fileHeader - 4] = 'X'; },
       Refusal::kFormat, "no PE signature"},
      {"a ROM image",
       [](Bytes& bytes, const PeImage& image) { writeLe16(&bytes[image.offsets().optionalHeader], 0x107); },
       Refusal::kFormat, "unknown optional header"},
      {"cut in the section table",
       [](Bytes& bytes, const PeImage& image) { bytes.resize(image.offsets().sectionTable + 20); }, Refusal::kFormat,
       "not a PE image (cut short)"},
      {"cut in the last section",
       [](Bytes& bytes, const PeImage& image) { bytes.resize(image.sections().back().pointerToRawData + 1); },
       Refusal::kFormat, "cut short"},
      {"no resources",
       [](Bytes& bytes, const PeImage& image) { writeLe32(directoryAt(bytes, image, pe::kResourceDirectory), 0); },
       Refusal::kFormat, "has no resources"},
      {"resources inside a section",
       [](Bytes& bytes, const PeImage& image) {
         writeLe32(directoryAt(bytes, image, pe::kResourceDirectory), image.resourceSection().virtualAddress + 16);
       },
       Refusal::kFormat, "do not start a section"},
      {"a code section after the resources",
       [](Bytes& bytes, const PeImage& image) {
         std::uint8_t* header = sectionHeaderAt(bytes, image, image.resourceSectionIndex() + 1);
         writeLe32(header + pe::kCharacteristics, readLe32(header + pe::kCharacteristics) & ~pe::kSectionDiscardable);
       },
       Refusal::kFormat, "follows the resources and cannot move"},
      {"a signature",
       [](Bytes& bytes, const PeImage& image) {
         std::uint8_t* directory = directoryAt(bytes, image, pe::kCertificateDirectory);
         writeLe32(directory, static_cast<std::uint32_t>(bytes.size()));
         writeLe32(directory + 4, 0x100);
       },
       Refusal::kSigned, "carries an Authenticode signature"},
  };
  const boost::filesystem::path original = packtest::images().front();
  const PeImage good(original);
  const boost::filesystem::path damaged = packtest::scratchFolder() / "damaged.exe";
  for (const HeaderDamage& test : cases) {
    Bytes bytes = packtest::readFile(original);
    test.damage(bytes, good);
    packtest::writeFile(damaged, bytes);
    try {
      PeImage{damaged}.requireUnsigned();
      ADD_FAILURE() << test.name << ": not refused";
    } catch (const ImageFormatError& error) {
      EXPECT_EQ(test.refusal, Refusal::kFormat) << test.name;
      EXPECT_NE(std::string(error.what()).find(test.message), std::string::npos) << test.name << ": " << error.what();
    } catch (const SignedImageError& error) {
      EXPECT_EQ(test.refusal, Refusal::kSigned) << test.name;
      EXPECT_NE(std::string(error.what()).find(test.message), std::string::npos) << test.name << ": " << error.what();
    }
  }
}

TEST(PeImage, AMissingFileIsAnAccessError) {
  EXPECT_THROW(PeImage(packtest::scratchFolder() / "missing.exe"), FileAccessError);
}

}  // namespace
}  // namespace zipstart
