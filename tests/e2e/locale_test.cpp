// File names stay UTF-8 whatever locale the environment names, also for non-ASCII profile paths.
#include <gmock/gmock.h>

#include "launcher_case.h"

namespace e2e {
namespace {

using testing::IsEmpty;

struct LocaleRow {
  const char* label;
  harness::Environment environment;  // an empty value removes the variable
  std::wstring tempName;
};

TEST(Locale, ExtractsAndStartsNonAsciiNamesUnderEveryEnvironment) {
  const harness::Environment noneSet = {{L"LANG", L""}, {L"LC_ALL", L""}, {L"LC_CTYPE", L""}};
  const LocaleRow rows[] = {
      {"non-ASCII temporary directory", {}, L"Z\u00fcrich-\u03a9-\u65e5"},
      {"none of the variables set", noneSet, L"Z\u00fcrich-\u03a9-\u65e5"},
      {"unknown locale", {{L"LANG", L"xx_YY"}, {L"LC_ALL", L""}, {L"LC_CTYPE", L""}}, L"temp-\u00e9"},
      {"bare word", {{L"LANG", L"whatever"}, {L"LC_ALL", L""}, {L"LC_CTYPE", L""}}, L"temp-\u00e9"},
      {"legacy encoding named", {{L"LC_CTYPE", L""}, {L"LC_ALL", L"it_IT.ISO8859-15"}}, L"temp-\u00e9"},
      {"German with modifier", {{L"LANG", L"de_DE@euro"}, {L"LC_ALL", L""}, {L"LC_CTYPE", L""}}, L"temp-\u00e9"},
  };
  for (const LocaleRow& row : rows) {
    const Outcome outcome = runLauncher(payload("unicode.zip", "s\xC3\xA9tup \xC3\xA4\xC3\xB6\xC3\xBC.exe"),
                                        row.environment, L"", row.tempName);
    EXPECT_EQ(outcome.exitCode, 0u) << row.label;
    EXPECT_NE(outcome.report.find("file: Gr\xC3\xBC\xC3\x9F"
                                  "e\\\xC3\x9C"
                                  "bersicht.txt\n"),
              std::string::npos)
        << row.label << "\n"
        << outcome.report;
    EXPECT_THAT(outcome.leftovers, IsEmpty()) << row.label;
  }
}

}  // namespace
}  // namespace e2e
