// The progress window's launcher side: its title from the payload, its delay, what it shows, and
// that a window that cannot be opened changes nothing but a log line.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "fake_system.h"
#include "launcher/progress/progress_text.h"
#include "launcher/run/delayed_progress_window.h"
#include "launcher/run/payload.h"
#include "launcher/seam/resource_ids.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kMiB = 1 << 20;

TEST(ProgressText, SpeaksGermanAndEnglishAndRoundsToWholeMegabytes) {
  struct Row {
    const wchar_t* language;
    std::uint64_t done;
    std::uint64_t total;
    const wchar_t* amount;
    const wchar_t* cancel;
  };
  // Amounts round to the nearest whole: 12.5 gives 13, one byte over 380 stays 380, and one byte
  // less than half gives 0.
  const Row rows[] = {
      {L"en", 12 * kMiB, 380 * kMiB + 1, L"12 MB of 380 MB", L"Cancel"},
      {L"de", 12 * kMiB + kMiB / 2, 380 * kMiB, L"13 MB von 380 MB", L"Abbrechen"},
      {L"fr", 0, kMiB / 2 - 1, L"0 MB of 0 MB", L"Cancel"},  // no French words: English
      {L"", 5 * kMiB, 5 * kMiB, L"5 MB of 5 MB", L"Cancel"},
  };
  for (const Row& row : rows) {
    const zipstart::ProgressWords& words = zipstart::progressWords(row.language);
    EXPECT_EQ(zipstart::amountText(words, row.done, row.total), row.amount) << row.amount;
    EXPECT_EQ(std::wstring(words.cancel), row.cancel) << row.amount;
  }
}

TEST(ProgressText, TheBarAndItsPercentageNeverOvershootAndReachTheEndOnlyWhenDone) {
  EXPECT_EQ(zipstart::percentText(999, 1000), L"99 %");
  EXPECT_EQ(zipstart::percentText(1000, 1000), L"100 %");
  // A total of 0 gives 0 percent instead of a division by zero.
  EXPECT_EQ(zipstart::percentText(5, 0), L"0 %");
  EXPECT_EQ(zipstart::filledWidth(200, 999, 1000), 199);
  // More done than the total would compute to 400; the result is held at the full width.
  EXPECT_EQ(zipstart::filledWidth(200, 2000, 1000), 200);
  // The product 200 * 4000 * 2^20 is about 839 billion and needs 64-bit arithmetic. The quotient
  // is 195.3, rounded down.
  EXPECT_EQ(zipstart::filledWidth(200, 4000 * kMiB, 4096 * kMiB), 195);  // a payload near the 32-bit limit
  EXPECT_EQ(zipstart::filledWidth(-1, 1, 2), 0);
}

TEST(ProgressPayload, TheTitleIsOptionalButAFailingLoaderIsNot) {
  FakeSystem system;
  system.resources = {{IDR_ARCHIVE, "PK"}, {IDR_TARGET, "setup.exe"}, {IDR_ARGUMENTS, ""}};
  EXPECT_EQ(zipstart::loadPayload(system).progressTitle, "");
  system.resources[IDR_PROGRESS_TITLE] = "My Setup \xC3\xBC";
  EXPECT_EQ(zipstart::loadPayload(system).progressTitle, "My Setup \xC3\xBC");
  // A title that is missing is fine, but an error while loading one that exists must not pass for
  // a missing title.
  system.loaderErrors[IDR_PROGRESS_TITLE] = 8;  // ERROR_NOT_ENOUGH_MEMORY
  EXPECT_THROW(zipstart::loadPayload(system), zipstart::SystemError);
}

// The window object's lifetime stands for an extraction: runWindow constructs it, optionally waits
// until the fake is asked to open a window, and destroys it. Tests then read the recorded titles
// and the log.
class DelayedProgressWindowTest : public testing::Test {
 protected:
  DelayedProgressWindowTest() { system_.environment[L"ZIPSTART_LOG"] = L"C:\\setup.log"; }

  // Runs a window with `delay` until the fake was asked to open one, or at once when `waitForOpen`
  // is false, and then ends it as the end of an extraction does.
  void runWindow(std::chrono::milliseconds delay, bool waitForOpen) {
    // Declared outside the inner block, so it outlives the window whose hook captures it by
    // reference. A second request within one run would make set_value throw.
    std::promise<void> asked;
    std::future<void> askedFuture = asked.get_future();
    system_.onProgressWindow = [&](zipstart::ExtractionProgress& progress) {
      EXPECT_EQ(&progress, &progress_);
      EXPECT_EQ(system_.openProgressWindows, 0);
      asked.set_value();
    };
    {
      // The log is declared before the window and thus destroyed after it, so the window can still
      // log until its own end.
      zipstart::RunLog log(system_);
      const zipstart::DelayedProgressWindow window(system_, log, L"My Setup", progress_, delay);
      // Even with a delay of 0 ms the block could end before the window was asked for; the wait
      // rules that out for tests that expect a title or an error.
      if (waitForOpen) askedFuture.wait();
    }
    EXPECT_EQ(system_.openProgressWindows, 0) << "the window outlived the extraction";
  }

  std::string log() { return system_.files[L"C:\\setup.log"]; }

  FakeSystem system_;
  zipstart::ExtractionProgress progress_{100};
};

TEST_F(DelayedProgressWindowTest, AnExtractionThatEndsInTimeShowsNoWindow) {
  // The hour is never waited out: the end of the block has to cut the delay short, or the test
  // would hang.
  runWindow(1h, false);
  EXPECT_TRUE(system_.progressWindowTitles.empty());
  EXPECT_EQ(log(), "");
}

TEST_F(DelayedProgressWindowTest, ALongerOneShowsItsTitleUntilItEnds) {
  runWindow(0ms, true);
  EXPECT_EQ(system_.progressWindowTitles, std::vector<std::wstring>{L"My Setup"});
  EXPECT_EQ(log(), "");
}

TEST_F(DelayedProgressWindowTest, AWindowThatCannotBeOpenedIsOnlyLogged) {
  // The hook still runs when opening fails, so waiting for it works here too. The failure leaves
  // no title and one log line, and no exception reaches the caller.
  system_.progressWindowError = 1003;
  runWindow(0ms, true);
  EXPECT_TRUE(system_.progressWindowTitles.empty());
  EXPECT_NE(log().find("no progress window: opening the progress window (error 1003: message 1003)\n"),
            std::string::npos)
      << log();
}

}  // namespace
