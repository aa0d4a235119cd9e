#include "pack/pe_checksum.h"

#include <gtest/gtest.h>

#include <boost/filesystem/fstream.hpp>
#include <sstream>

#include "pack/pe_format.h"
#include "pack/pe_image.h"
#include "test_inputs.h"

namespace zipstart {
namespace {

struct ChecksumCase {
  const char* name;
  std::string bytes;
  std::uint64_t fieldOffset;
  std::uint32_t expected;
};

using namespace std::string_literals;

constexpr std::uint64_t kFarAway = std::uint64_t{1} << 40;

TEST(PeChecksum, SumsWordsFoldsCarriesSkipsTheFieldAndAddsTheLength) {
  const ChecksumCase cases[] = {
      {"empty", "", kFarAway, 0},
      {"odd length: last byte padded", "\x01\x02\x03", kFarAway, 0x0201 + 0x0003 + 3},
      {"carry folded back", "\xFF\xFF\x02\x00"s, kFarAway, 0x0002 + 4},
      {"field taken as zero", "\xFF\xFF\xFF\xFF\x01\x00"s, 0, 0x0001 + 6},
      // The field straddles the first 64 KiB chunk's end; every other word is 0xFFFF, which
      // folds to 0xFFFF however many there are.
      {"field across two chunks", std::string(65540, '\xFF'), 65534, 0xFFFF + 65540},
      {"odd length after a full chunk", std::string(65537, '\xFF'), kFarAway, 0x00FF + 65537},
  };
  for (const ChecksumCase& test : cases) {
    std::istringstream in(test.bytes);
    EXPECT_EQ(peChecksum(in, test.fieldOffset), test.expected) << test.name;
  }
}

class PeChecksumOfImage : public testing::TestWithParam<boost::filesystem::path> {};

// ld fills in the CheckSum field of the images it links.
TEST_P(PeChecksumOfImage, EqualsWhatLdStored) {
  const PeImage image(GetParam());
  const std::uint64_t field = image.offsets().optionalHeader + pe::kCheckSum;
  boost::filesystem::ifstream in(GetParam(), std::ios::binary);
  EXPECT_EQ(peChecksum(in, field), readLe32(&image.headers()[field]));
}

INSTANTIATE_TEST_SUITE_P(Images, PeChecksumOfImage, testing::ValuesIn(packtest::images()),
                         [](const auto& info) { return packtest::imageName(info.param); });

}  // namespace
}  // namespace zipstart
