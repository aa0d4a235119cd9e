/*
 * Checks the upper-casing that makes names comparable without regard to case, first for single
 * code points through simpleUpperCase, then for whole UTF-8 names through foldCase. A table pins
 * chosen letters, and a sweep over the first 65536 code points checks that folding twice changes
 * nothing more.
 */
#include <gtest/gtest.h>

#include <string>

#include "launcher/names/name_fold.h"

namespace {

TEST(NameFoldTest, MapsLettersOfTheCoveredScriptsToTheirSimpleUpperCase) {
  struct Row {
    char32_t letter;
    char32_t upper;
  };
  // Rows that map to themselves matter too: U+00F7 is a division sign amid letters, and U+00DF and
  // U+0390 have no single-character upper case. Several letters may share one result, as U+03C3
  // and the final sigma U+03C2 do.
  const Row rows[] = {
      {U'a', U'A'},           {U'z', U'Z'},           {U'A', U'A'},           {U'1', U'1'},
      {U'\u00E4', U'\u00C4'}, {U'\u00FE', U'\u00DE'}, {U'\u00FF', U'\u0178'}, {U'\u00F7', U'\u00F7'},
      {U'\u00DF', U'\u00DF'}, {U'\u00B5', U'\u039C'}, {U'\u0101', U'\u0100'}, {U'\u0142', U'\u0141'},
      {U'\u017E', U'\u017D'}, {U'\u0131', U'I'},      {U'\u017F', U'S'},      {U'\u0219', U'\u0218'},
      {U'\u01C6', U'\u01C4'}, {U'\u01C5', U'\u01C4'}, {U'\u03B1', U'\u0391'}, {U'\u03C2', U'\u03A3'},
      {U'\u03C3', U'\u03A3'}, {U'\u03AC', U'\u0386'}, {U'\u03CE', U'\u038F'}, {U'\u0390', U'\u0390'},
      {U'\u0430', U'\u0410'}, {U'\u044F', U'\u042F'}, {U'\u0451', U'\u0401'}, {U'\u045F', U'\u040F'},
      {U'\u0491', U'\u0490'}, {U'\u04CF', U'\u04C0'}, {U'\u0561', U'\u0531'}, {U'\u1EA1', U'\u1EA0'},
      {U'\u1EFF', U'\u1EFE'}, {U'\uFF41', U'\uFF21'}, {U'\u3042', U'\u3042'}, {U'\U0001D41A', U'\U0001D41A'},
  };
  for (const Row& row : rows)
    EXPECT_EQ(zipstart::simpleUpperCase(row.letter), row.upper) << "U+" << std::hex << static_cast<int>(row.letter);
}

// A mistyped run in the table shows as a letter whose upper case is itself folded again.
TEST(NameFoldTest, UpperCaseIsAFixedPoint) {
  // The counter must be wider than 16 bits: a char16_t would wrap to 0 after 0xFFFF and never
  // reach the limit.
  for (char32_t codePoint = 0; codePoint < 0x10000; ++codePoint) {
    const char32_t upper = zipstart::simpleUpperCase(codePoint);
    EXPECT_EQ(zipstart::simpleUpperCase(upper), upper) << "U+" << std::hex << static_cast<int>(codePoint);
  }
}

TEST(NameFoldTest, FoldsWholeNamesAndKeepsBytesThatAreNotUtf8) {
  EXPECT_EQ(zipstart::foldCase("Data/\xC3\xA4pfel.txt"), "DATA/\xC3\x84PFEL.TXT");
  EXPECT_EQ(zipstart::foldCase("\xD0\xB4\xCE\xB1"), "\xD0\x94\xCE\x91");
  // The byte 0xFF cannot occur in UTF-8. It stays as it is, and the letters on both sides of it
  // are still folded.
  EXPECT_EQ(zipstart::foldCase("a\xFFz"), "A\xFFZ");
  EXPECT_EQ(zipstart::foldCase(""), "");
}

}  // namespace
