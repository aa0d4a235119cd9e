// The new-header pointer of a hostile image near 4 GiB: summed in a 32-bit size_t (the Windows
// tool's), the bounds of the signature and the headers after it would wrap round to the start of
// the buffer. Every such image is refused as cut short.
#include <gtest/gtest.h>

#include "pack/pack_error.h"
#include "pack/pe_format.h"
#include "pack/pe_image.h"
#include "synthetic_image.h"
#include "test_inputs.h"

namespace zipstart {
namespace {

TEST(PeHeaders, APointerThatWouldWrapABoundsSumIsRefused) {
  const boost::filesystem::path file = packtest::scratchFolder() / "wrapping.exe";
  for (const std::uint32_t pointer : {0xFFFFFFE8u, 0xFFFFFFECu, 0xFFFFFFF0u, 0xFFFFFFFCu, 0xFFFFFFFFu}) {
    Bytes image = packtest::syntheticImage(Bytes(64, 0));
    writeLe32(&image[pe::kNewHeaderPointer], pointer);
    packtest::writeFile(file, image);
    try {
      const PeImage read(file);
      ADD_FAILURE() << std::hex << pointer << ": not refused";
    } catch (const ImageFormatError& error) {
      EXPECT_NE(std::string(error.what()).find("cut short"), std::string::npos)
          << std::hex << pointer << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace zipstart
