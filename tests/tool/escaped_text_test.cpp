#include "tool/escaped_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(EscapedText, ShowsEveryByteUnambiguously) {
  struct Row {
    const char* name;
    std::string text;
    std::string shown;
  };
  const Row rows[] = {
      {"empty", "", R"("")"},
      {"plain", "/S /D=C:\\Program Files", R"("/S /D=C:\\Program Files")"},
      {"quotes", "--name \"a b\"", R"("--name \"a b\"")"},
      {"named controls", std::string("a\0b\tc\rd\n", 8), R"("a\0b\tc\rd\n")"},
      {"other controls", "\x01\x1b\x7f", R"("\x01\x1b\x7f")"},
      {"non-ASCII kept", "Z\u00FCrich \u03A9 \u65E5 \U0001F600", "\"Z\u00FCrich \u03A9 \u65E5 \U0001F600\""},
      {"stray byte between letters", "\u00E4\xFF\u00E4", "\"\u00E4\\xff\u00E4\""},
      {"lead byte before ASCII", "\xC3(", R"("\xc3(")"},
      {"overlong slash", "\xC0\xAF", R"("\xc0\xaf")"},
      {"surrogate", "\xED\xA0\x80", R"("\xed\xa0\x80")"},
      {"cut short at the end", "x\xE2\x82", R"("x\xe2\x82")"},
  };
  for (const Row& row : rows) EXPECT_EQ(zipstart::escapedText(row.text), row.shown) << row.name;
}

TEST(VisibleText, KeepsQuotingAndEscapesWhatWouldNotShow) {
  const std::pair<std::string, std::string> rows[] = {
      {R"("C:\T\msiexec.exe" /i "C:\T\a b.msi")", R"("C:\T\msiexec.exe" /i "C:\T\a b.msi")"},
      {std::string("a\tb\nc\0d\x7f", 8), R"(a\tb\nc\0d\x7f)"},
      {"\u00E4\xFF", "\u00E4\\xff"},
  };
  for (const auto& [text, shown] : rows) EXPECT_EQ(zipstart::visibleText(text), shown) << shown;
}

}  // namespace
