/*
 * Checks the UTF-8 decoder against chosen byte sequences, good and malformed, and then the encoder
 * by decoding what it wrote for each scalar value.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "launcher/names/utf8.h"

namespace {

TEST(Utf8Test, DecodesWellFormedSequencesOnly) {
  struct Row {
    std::string bytes;
    std::optional<char32_t> codePoint;
  };
  const Row rows[] = {
      {"A", U'A'},
      {"\xC3\xA4", U'\u00E4'},
      {"\xE2\x82\xAC", U'\u20AC'},
      {"\xF0\x9F\x98\x80", U'\U0001F600'},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF'},
      {"\x80", std::nullopt},              // a continuation byte alone
      {"\xC0\xAF", std::nullopt},          // '/' in two bytes: overlong
      {"\xE0\x80\xAF", std::nullopt},      // '/' in three bytes
      {"\xED\xA0\x80", std::nullopt},      // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt},  // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", std::nullopt},
      {"\xE2\x82", std::nullopt},  // cut short
      {"\xC3(", std::nullopt},     // not a continuation
  };
  for (const Row& row : rows) {
    std::size_t at = 0;
    EXPECT_EQ(zipstart::decodeUtf8(row.bytes, at), row.codePoint) << testing::PrintToString(row.bytes);
    // The position moves past a whole good sequence but only one byte past a bad one: E2 82 AC
    // moves it to 3, the truncated E2 82 to 1. A caller can thus go on after bad input without
    // skipping bytes or getting stuck.
    EXPECT_EQ(at, row.codePoint ? row.bytes.size() : 1u) << testing::PrintToString(row.bytes);
  }
}

TEST(Utf8Test, EncodesEveryScalarValueSoThatItDecodesBack) {
  for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
    // Jumps over the surrogates D800 to DFFF, which UTF-8 cannot encode.
    if (codePoint == 0xD800) codePoint = 0xE000;
    std::string text;
    zipstart::appendUtf8(text, codePoint);
    std::size_t at = 0;
    // An ASSERT, so that a broken encoder reports once and not a million times.
    ASSERT_EQ(zipstart::decodeUtf8(text, at), codePoint) << std::hex << static_cast<int>(codePoint);
    ASSERT_EQ(at, text.size());
  }
  EXPECT_TRUE(zipstart::isWellFormedUtf8("plain \xC3\xA4 \xF0\x9F\x98\x80"));
  EXPECT_FALSE(zipstart::isWellFormedUtf8("bad \xFF"));
}

}  // namespace
