// The reason for a failure on the debugger output, as Wine shows it on the standard error that
// run_debug_output.sh collects into the file given as --debug-output. Wine 8.0 prints
// OutputDebugString's text in its "seh" channel as a warning; "+debugstr" shows nothing there.
#include <gmock/gmock.h>

#include <boost/filesystem/operations.hpp>

#include "launcher_case.h"
#include "run_log_lines.h"

namespace e2e {
namespace {

// Wine quotes the text and escapes quotes and backslashes in it; this undoes that.
std::string unescaped(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain;
}

TEST(DebugOutput, CarriesTheSameReasonAsTheLog) {
  const fs::path debugOutput = harness::buildProduct("debug-output");
  const fs::path log = emptyLog(caseFolder() / "log.txt");
  const Outcome outcome =
      runLauncher(payload("basic.zip", "missing.exe"), {{L"ZIPSTART_LOG", log.wstring()}, {L"WINEDEBUG", L"warn+seh"}});
  EXPECT_EQ(outcome.exitCode, 1u);
  EXPECT_THAT(outcome.leftovers, testing::IsEmpty());
  const std::string reason = logLines(log).back();
  ASSERT_THAT(reason, testing::StartsWith("failed: finding the target ("));
  EXPECT_THAT(unescaped(harness::readFile(debugOutput)), testing::HasSubstr("\"zipstart: " + reason + "\""));
}

}  // namespace
}  // namespace e2e
