#include <gtest/gtest.h>

#include <string>

#include <boost/filesystem/path.hpp>

#include "launcher/target.h"

namespace {

struct CommandLineCase {
  const char* label;
  std::wstring targetPath;
  std::string arguments;
  std::wstring expected;
};

class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, QuotesThePathAndAppendsTheArgumentsVerbatim) {
  const CommandLineCase& row = GetParam();
  EXPECT_EQ(zipstart::buildCommandLine(boost::filesystem::path(row.targetPath), row.arguments), row.expected)
      << row.label;
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    testing::Values(CommandLineCase{"no arguments", L"C:\\T\\setup.exe", "", L"\"C:\\T\\setup.exe\""},
                    CommandLineCase{"path with spaces", L"C:\\Temp dir\\my setup.exe", "/q",
                                    L"\"C:\\Temp dir\\my setup.exe\" /q"},
                    CommandLineCase{"arguments verbatim", L"C:\\T\\s.exe", "/S /D=C:\\Program Files\\App",
                                    L"\"C:\\T\\s.exe\" /S /D=C:\\Program Files\\App"},
                    CommandLineCase{"forward slashes kept", L"C:\\T/sub/s.exe", "", L"\"C:\\T/sub/s.exe\""},
                    CommandLineCase{"lead byte with ASCII letter dropped", L"s",
                                    "x\xC3"
                                    "Ay",
                                    L"\"s\" xy"},
                    CommandLineCase{"every byte dropped keeps the space", L"s", "\xFF\xFE\x80", L"\"s\" "},
                    CommandLineCase{"overlong and surrogate dropped", L"s",
                                    "a\xC0\xAF"
                                    "b\xED\xA0\x80"
                                    "c",
                                    L"\"s\" abc"},
                    CommandLineCase{"single NUL byte", L"s", "\0"s, L"\"s\" \0"s},
                    CommandLineCase{"NUL kept inside", L"s", "a\0b"s, L"\"s\" a\0b"s},
                    CommandLineCase{"beyond U+FFFF as surrogate pair", L"s", "\xF0\x9F\x98\x80", L"\"s\" \xD83D\xDE00"},
                    CommandLineCase{"UTF-8 text", L"s",
                                    "/name=Gr\xC3\xBC\xC3\x9F"
                                    "e",
                                    L"\"s\" /name=Gr\u00FC\u00DFe"}));

}  // namespace
