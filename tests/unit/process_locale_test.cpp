/*
 * Tests how the process gets a UTF-8 locale: first the name derived from environment variables,
 * then the path conversions once the locale is set up. The name tests pass a reader over a map, so
 * they leave the real environment alone. The last test sets LANG for the process before it calls
 * setUpProcessLocale.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <boost/filesystem/path.hpp>
#include <boost/system/system_error.hpp>

#include "launcher/run/process_locale.h"

namespace {

struct LocaleCase {
  std::map<std::string, std::string> environment;
  std::string expected;
};

// GoogleTest finds this operator through the namespace of LocaleCase and uses it to print a
// parameter, so a failing row shows its variables and not raw bytes.
std::ostream& operator<<(std::ostream& out, const LocaleCase& row) {
  for (const auto& [name, value] : row.environment) out << name << "='" << value << "' ";
  return out << "-> '" << row.expected << "'";
}

class LocaleNameTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleNameTest, DerivesTheUtf8NameFromTheFirstVariableSet) {
  const LocaleCase& row = GetParam();
  // Returns null for a variable that is not set and "" for one that is set but empty, as getenv
  // does. The pointer refers into the row's map, which outlives the call.
  const auto reader = [&](const char* name) -> const char* {
    const auto found = row.environment.find(name);
    return found == row.environment.end() ? nullptr : found->second.c_str();
  };
  EXPECT_EQ(zipstart::localeNameFromEnvironment(reader), row.expected) << row;
}

// LC_CTYPE goes before LC_ALL and LC_ALL before LANG, and empty values are skipped. Everything
// from the dot on is replaced, so "fr_FR.UTF-8@euro" loses its modifier, whereas "de_DE@euro" has
// no dot and keeps it. If nothing is set, the name is empty.
INSTANTIATE_TEST_SUITE_P(
    Table, LocaleNameTest,
    testing::Values(LocaleCase{{{"LANG", "de_DE.ISO-8859-1"}}, "de_DE.UTF-8"},
                    LocaleCase{{{"LANG", "en_US"}}, "en_US.UTF-8"}, LocaleCase{{{"LANG", "C"}}, "C.UTF-8"},
                    LocaleCase{{{"LANG", "de_DE@euro"}}, "de_DE@euro.UTF-8"},
                    LocaleCase{{{"LANG", "fr_FR.UTF-8@euro"}}, "fr_FR.UTF-8"},
                    LocaleCase{{{"LC_CTYPE", ""}, {"LC_ALL", "it_IT.ISO8859-15"}, {"LANG", "en_US"}}, "it_IT.UTF-8"},
                    LocaleCase{{{"LC_CTYPE", "pt_BR"}, {"LC_ALL", "it_IT"}, {"LANG", "en_US"}}, "pt_BR.UTF-8"},
                    LocaleCase{{{"LC_ALL", ""}, {"LANG", "xx_YY"}}, "xx_YY.UTF-8"},
                    LocaleCase{{{"LC_CTYPE", ""}, {"LC_ALL", ""}, {"LANG", ""}}, ""}, LocaleCase{{}, ""}));

}  // namespace

namespace {

TEST(ProcessLocaleTest, PathsConvertAsUtf8AndRefuseIllFormedNames) {
  boost::locale::generator generator;
  // A made-up locale: the conversions below must work even when the environment names one the
  // system does not know.
  _wputenv_s(L"LANG", L"xx_YY");
  zipstart::setUpProcessLocale(generator);
  EXPECT_EQ(boost::filesystem::path("Gr\xC3\xBC\xC3\x9F"
                                    "e-\xE6\x97\xA5.exe")
                .wstring(),
            L"Gr\u00fc\u00dfe-\u65e5.exe");
  EXPECT_EQ(boost::filesystem::path(L"\u03a9").string(), "\xCE\xA9");
  // An ill-formed name has to throw, since a replacement character would silently name a different
  // file.
  EXPECT_THROW(boost::filesystem::path("setup\xFF.exe").wstring(), boost::system::system_error);
}

}  // namespace
