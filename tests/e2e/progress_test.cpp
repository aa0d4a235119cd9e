// The progress window of the real launcher, as a user sees it on a display (the Progress suite
// runs on a virtual X display) and where there is none (ProgressNoDisplay).
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <regex>

#include "launcher_case.h"
#include "run_log_lines.h"
#include "window_reader.h"

namespace e2e {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

constexpr int kProgressTitleId = 503;
constexpr const wchar_t* kWindowClass = L"ZipstartProgress";
constexpr std::uint32_t kExitCancelled = 1602;
// Far longer than the window's delay: only a launcher that never shows it makes a test wait so long.
constexpr std::chrono::seconds kWindowLimit{60};
// A title with letters outside ASCII, as UTF-8.
const std::string kTitle = "Slow Setup \xC3\x84pfel";
const std::wstring kWideTitle = L"Slow Setup \u00C4pfel";

std::vector<harness::Resource> slowPayload(bool withTitle) {
  std::vector<harness::Resource> resources = payload("slow.zip", "setup.exe");
  if (withTitle) resources.push_back({kProgressTitleId, kTitle});
  return resources;
}

// The child of `window` of class `className`; null when there is none.
HWND childOfClass(HWND window, const std::wstring& className) {
  for (const HWND child : childrenOf(window))
    if (_wcsicmp(classOf(child).c_str(), className.c_str()) == 0 && !textOf(child).empty()) return child;
  return nullptr;
}

// Each way a user stops the extraction, pressed on the window the launcher shows.
struct StopRow {
  const char* label;
  std::function<void(HWND window, HWND cancel)> stop;
};

TEST(Progress, ShowsTheTitleAndTheAmountWhileExtractingAndEachWayToStopEndsTheRunWith1602) {
  const StopRow rows[] = {
      {"Cancel pressed", [](HWND, HWND cancel) { SendMessageW(cancel, BM_CLICK, 0, 0); }},
      {"window closed", [](HWND window, HWND) { PostMessageW(window, WM_CLOSE, 0, 0); }},
      {"Esc", [](HWND, HWND cancel) { PostMessageW(cancel, WM_KEYDOWN, VK_ESCAPE, 0); }},
  };
  for (const StopRow& row : rows) {
    const fs::path log = emptyLog(caseFolder() / "log.txt");
    const Outcome outcome =
        runLauncherWhile(slowPayload(true), {{L"ZIPSTART_LOG", log.wstring()}}, [&](HANDLE launcher) {
          const HWND window = waitForWindow(launcher, kWindowClass, kWindowLimit);
          ASSERT_NE(window, nullptr) << row.label << ": no progress window appeared";
          EXPECT_EQ(textOf(window), kWideTitle) << row.label;
          const HWND amount = childOfClass(window, L"Static");
          ASSERT_NE(amount, nullptr) << row.label;
          EXPECT_TRUE(std::regex_match(textOf(amount), std::wregex(L"\\d+ MB of \\d+ MB"))) << textOf(amount);
          const HWND cancel = childOfClass(window, L"Button");
          ASSERT_NE(cancel, nullptr) << row.label;
          EXPECT_EQ(textOf(cancel), L"Cancel") << row.label;
          if (&row == &rows[0]) saveScreenshot(window, caseFolder() / "progress-window.bmp");
          row.stop(window, cancel);
        });
    EXPECT_EQ(outcome.exitCode, kExitCancelled) << row.label;
    EXPECT_THAT(outcome.report, IsEmpty()) << row.label << ": the target ran";
    EXPECT_THAT(outcome.leftovers, IsEmpty()) << row.label;
    const std::string last = logLines(log).back();
    EXPECT_THAT(last, StartsWith("failed: extracting (")) << row.label;
    EXPECT_THAT(last, HasSubstr("the user cancelled the extraction")) << row.label;
  }
}

TEST(Progress, WithoutATitleNoWindowIsEverCreated) {
  const fs::path log = emptyLog(caseFolder() / "log.txt");
  std::size_t windowsSeen = 0;
  const Outcome outcome =
      runLauncherWhile(slowPayload(false), {{L"ZIPSTART_LOG", log.wstring()}}, [&windowsSeen](HANDLE launcher) {
        while (WaitForSingleObject(launcher, 20) == WAIT_TIMEOUT) windowsSeen += windowsOf(launcher).size();
      });
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_EQ(windowsSeen, 0u);
  EXPECT_THAT(outcome.leftovers, IsEmpty());
  // Meaningful only if the extraction outlasted the window's delay.
  const std::vector<std::string> lines = logLines(log);
  const auto extracting = std::find_if(
      lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("step: extracting (", 0) == 0; });
  ASSERT_NE(extracting, lines.end());
  EXPECT_GT(std::stoi(extracting->substr(std::string("step: extracting (").size())), 500) << *extracting;
}

TEST(ProgressNoDisplay, TheRunGoesOnWithoutTheWindowAndSaysWhy) {
  const fs::path log = emptyLog(caseFolder() / "log.txt");
  const Outcome outcome = runLauncher(slowPayload(true), {{L"ZIPSTART_LOG", log.wstring()}});
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_THAT(outcome.report, testing::Not(IsEmpty())) << "the target did not run";
  EXPECT_THAT(outcome.leftovers, IsEmpty());
  EXPECT_THAT(logLines(log), testing::Contains(StartsWith("no progress window: opening the progress window (error ")));
}

}  // namespace
}  // namespace e2e
