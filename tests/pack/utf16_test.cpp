#include "pack/utf16.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zipstart {
namespace {

TEST(Utf16, ConvertsBothWays) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"", u""},
      {"BINARY", u"BINARY"},
      {"\xC3\xA4\xE2\x82\xAC", u"\u00E4\u20AC"},                                 // two and three bytes
      {"\xF0\x9D\x84\x9E", std::u16string{char16_t(0xD834), char16_t(0xDD1E)}},  // a surrogate pair
      {"\xEF\xBF\xBF", u"\uFFFF"},
  };
  for (const auto& [utf8, utf16] : cases) {
    EXPECT_EQ(utf8ToUtf16(utf8), utf16) << utf8;
    EXPECT_EQ(utf16ToUtf8(utf16), utf8) << utf8;
  }
}

// Which sequences are ill-formed is the UTF-8 decoder's own concern; here only that one is refused.
TEST(Utf16, RefusesWhatIsNotUtf8) { EXPECT_THROW(utf8ToUtf16("ok \xC0\xAF"), std::invalid_argument); }

TEST(Utf16, UnpairedSurrogatesBecomeReplacementCharacters) {
  const std::u16string lone{char16_t(0xDC00), u'a', char16_t(0xD800)};
  EXPECT_EQ(utf16ToUtf8(lone),
            "\xEF\xBF\xBD"
            "a"
            "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace zipstart
