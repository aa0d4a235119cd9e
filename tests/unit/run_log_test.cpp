// What a run tells an administrator: its log, and the reason it gives for every failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/filesystem/fstream.hpp>
#include <boost/locale/encoding_utf.hpp>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fake_system.h"
#include "launcher/run/run.h"
#include "launcher/seam/resource_ids.h"
#include "scratch_dir.h"
#include "zip_builder.h"

namespace fs = boost::filesystem;

namespace {

using zip_builder::Entry;

const fs::path kLogFile = L"C:\\logs\\setup.log";

std::string archiveOf(const std::vector<Entry>& entries) { return zip_builder::build(entries).bytes; }

// The log's lines with the local time at their start cut off and every duration written as N.
std::vector<std::string> linesOf(const std::string& log) {
  // Static, so the patterns are compiled once and not on each call.
  static const std::regex time("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ");
  static const std::regex duration("\\(\\d+ ms\\)");
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    // An expectation and not an assertion: a line without a time is reported, and the remaining
    // lines are still collected.
    EXPECT_TRUE(std::regex_search(line, time)) << "no local time: " << line;
    lines.push_back(std::regex_replace(std::regex_replace(line, time, ""), duration, "(N ms)"));
  }
  return lines;
}

// The last line of `log` as written, without its local time: what the debugger must see too.
std::wstring lastLineAsWritten(const std::string& log) {
  // Needs a log of at least one complete line. Starting at size - 2 skips the final newline, so
  // rfind finds the one before the last line. If the log has only that line, npos + 1 wraps to 0.
  const std::size_t start = log.rfind('\n', log.size() - 2) + 1;
  const std::size_t timeLength = std::string("2026-12-14 23:31:21 ").size();
  // The extra 1 leaves out the final newline. The log is UTF-8 while debugger output is wide, so
  // the text is converted before the two are compared.
  return boost::locale::conv::utf_to_utf<wchar_t>(log.substr(start + timeLength, log.size() - start - timeLength - 1));
}

// Starts each test with a run that would succeed and log to kLogFile; a test then changes only
// what it is about.
class RunLogTest : public testing::Test {
 protected:
  RunLogTest() : temp_(scratchForThisTest()) {
    system_.tempDir = temp_.path();
    system_.environment[L"ZIPSTART_LOG"] = kLogFile.wstring();
    // The entries are stored uncompressed, which lets a later test find the text "payload" in the
    // archive and damage it.
    system_.resources = {{IDR_ARCHIVE, archiveOf({Entry("setup.exe", "MZ"), Entry("data/file.txt", "payload")})},
                         {IDR_TARGET, "setup.exe"},
                         {IDR_ARGUMENTS, "/quiet"}};
  }

  ScratchDir temp_;
  FakeSystem system_;
};

TEST_F(RunLogTest, ASuccessfulRunLogsEveryStepTheDirectoryTheCommandLineAndTheExitCode) {
  fs::path workDir;
  system_.whileRunning = [&](const fs::path& dir) { workDir = dir; };
  // A code that differs from both 0 and the launcher's own failure code, so it can only have come
  // from the target.
  system_.programExitCode = 3010;
  EXPECT_EQ(zipstart::runLauncher(system_), 3010u);
  const std::string quotedDir = "\"" + workDir.string() + "\"";
  // The order is part of the test. A step's line carries its duration and so is written when the
  // step ends, which is why the working directory and the command line appear before the line of
  // the step that reports them. The command line is quoted as a whole, with each inner quote
  // doubled.
  const std::vector<std::string> expected = {
      "step: reading the command line (N ms)",
      "step: setting up the locale (N ms)",
      "step: loading the payload (N ms)",
      "step: checking the archive (N ms)",
      "working directory: " + quotedDir,
      "step: creating the working directory (N ms)",
      "step: sweeping the remains of killed runs (N ms)",
      "step: checking the free space (N ms)",
      "step: extracting (N ms)",
      "command line: \"\"\"" + (workDir / "setup.exe").string() + "\"\" /quiet\"",
      "step: finding the target (N ms)",
      "step: running the target (N ms)",
      "exit code: 3010",
      "step: removing the working directory (N ms)",
  };
  EXPECT_EQ(linesOf(system_.files[kLogFile]), expected);
  EXPECT_EQ(system_.debugOutput, L"") << "a run that succeeds is no debugger's business";
  EXPECT_TRUE(temp_.isEmpty());
}

// One row per failure class of the exit-code table: the line names the step and the cause, the
// debugger sees the same line, and nothing is left in the temporary directory.
TEST_F(RunLogTest, EveryFailureClassIsLoggedWithItsStepAndCause) {
  struct Row {
    const char* label;
    // Takes the system as a parameter because it is applied to a copy, not to the fixture's own.
    std::function<void(FakeSystem&)> change;
    std::string expectedLine;  // with durations as N
  };
  // A folder that does not exist under the real scratch directory, so creating a working directory
  // in it fails with a genuine filesystem error.
  const std::string noTemp = (temp_.path() / "missing").string();
  const Row rows[] = {
      {"payload resource missing", [](FakeSystem& s) { s.resources.erase(IDR_TARGET); },
       "failed: loading the payload (N ms): loading resource (error 1813: message 1813)"},
      {"archive empty", [](FakeSystem& s) { s.resources[IDR_ARCHIVE].clear(); },
       "failed: loading the payload (N ms): resource 500 (the archive) is empty"},
      {"target empty", [](FakeSystem& s) { s.resources[IDR_TARGET].clear(); },
       "failed: loading the payload (N ms): resource 501 (the target) is empty"},
      {"archive damaged",
       [](FakeSystem& s) {
         // The archive itself is well formed; a device name as entry name gets it refused in the
         // checking step, before a working directory exists.
         s.resources[IDR_ARCHIVE] = archiveOf({Entry("setup.exe", "MZ"), Entry("CON.txt", "x")});
       },
       "failed: checking the archive (N ms): entry \"CON.txt\": "},
      {"entry data damaged",
       [](FakeSystem& s) { s.resources[IDR_ARCHIVE][s.resources[IDR_ARCHIVE].find("payload")] = 'P'; },
       "failed: extracting (N ms): entry \"data/file.txt\": its data does not match its CRC"},
      {"target not in the tree", [](FakeSystem& s) { s.resources[IDR_TARGET] = "other.exe"; },
       "failed: finding the target (N ms): the target \"other.exe\" is not in the extracted tree"},
      {"target cannot start", [](FakeSystem& s) { s.startError = 193; },
       "failed: running the target (N ms): starting the target \""},
      {"working directory cannot be written", [&](FakeSystem& s) { s.tempDir = noTemp; },
       "failed: creating the working directory (N ms): boost::filesystem::create_directory \"" + noTemp},
  };
  for (const Row& row : rows) {
    // Each row changes its own copy, so a fault set for one row cannot reach the next, and the log
    // holds just this run.
    FakeSystem system = system_;
    row.change(system);
    EXPECT_EQ(zipstart::runLauncher(system), zipstart::kExitFailure) << row.label;
    const std::vector<std::string> lines = linesOf(system.files[kLogFile]);
    ASSERT_FALSE(lines.empty()) << row.label;
    // rfind with position 0 asks whether the line starts with the text. What follows, such as
    // system messages and the rest of a path, is left open.
    EXPECT_EQ(lines.back().rfind(row.expectedLine, 0), 0u) << row.label << ": " << lines.back();
    // Equality, not a search: the debugger gets the failure line once, with the same duration, and
    // nothing else.
    EXPECT_EQ(system.debugOutput, L"zipstart: " + lastLineAsWritten(system.files[kLogFile])) << row.label;
    EXPECT_TRUE(temp_.isEmpty()) << row.label;
  }
}

TEST_F(RunLogTest, ReasonsCarryTheSystemsErrorCodeAndMessage) {
  system_.startError = 193;
  zipstart::runLauncher(system_);
  // The leading quote in the searched text closes the target's path, so the code and message must
  // come directly after it.
  EXPECT_NE(system_.debugOutput.find(L"\" (error 193: message 193)"), std::wstring::npos) << system_.debugOutput;
}

TEST_F(RunLogTest, ALogThatCannotBeWrittenChangesNothingAndTheDebuggerStillHearsWhy) {
  // Set for both runs below: the first must still return the target's 1603, the second must still
  // tell the debugger its reason.
  system_.appendError = 3;  // ERROR_PATH_NOT_FOUND
  system_.programExitCode = 1603;
  EXPECT_EQ(zipstart::runLauncher(system_), 1603u);

  system_.resources[IDR_TARGET] = "other.exe";
  EXPECT_EQ(zipstart::runLauncher(system_), zipstart::kExitFailure);
  // No entry at all, not even an empty one. The log is not read through [] before this, since that
  // would add one.
  EXPECT_TRUE(system_.files.empty());
  EXPECT_NE(system_.debugOutput.find(L"is not in the extracted tree"), std::wstring::npos) << system_.debugOutput;
  EXPECT_TRUE(temp_.isEmpty());
}

// Elevated, the run has the user's environment but not the user's rights: a log the user names
// is appended to only where it exists already and, elevated through the consent prompt, only where
// that user could append to it themselves (not a script only administrators may change). A service's
// environment is not a user's: there the file need only exist.
TEST_F(RunLogTest, AnElevatedRunCreatesNoLogAndWritesOnlyWhereItsUserCould) {
  struct Row {
    const char* label;
    zipstart::Elevation elevation;
    bool exists;
    bool adminOnly;
    // Whether the run's lines must have reached the log.
    bool written;
  };
  // The two rows with a file only administrators may change differ in elevation alone: by consent
  // nothing is written, otherwise the log is.
  const Row rows[] = {
      {"by consent, missing", zipstart::Elevation::byConsent, false, false, false},
      {"by consent, the user's", zipstart::Elevation::byConsent, true, false, true},
      {"by consent, administrators' only", zipstart::Elevation::byConsent, true, true, false},
      {"otherwise, missing", zipstart::Elevation::other, false, false, false},
      {"otherwise, administrators' only", zipstart::Elevation::other, true, true, true},
  };
  system_.programExitCode = 3010;
  for (const Row& row : rows) {
    system_.elevated = row.elevation;
    // One system serves all rows, so files and rights left by the previous row must go first.
    system_.files.clear();
    system_.adminOnlyFiles.clear();
    // An empty entry makes the file exist, and any line found in it later must come from this run.
    if (row.exists) system_.files[kLogFile] = "";
    if (row.adminOnly) system_.adminOnlyFiles.insert(kLogFile);
    EXPECT_EQ(zipstart::runLauncher(system_), 3010u) << row.label;
    // Has to come before the next line, whose [] adds the file if it is missing.
    EXPECT_EQ(system_.files.count(kLogFile), row.exists ? 1u : 0u) << row.label;
    const std::vector<std::string> lines = linesOf(system_.files[kLogFile]);
    // The last step's line shows that the log covers the whole run, not just its start.
    EXPECT_EQ(!lines.empty() && lines.back() == "step: removing the working directory (N ms)", row.written)
        << row.label;
    EXPECT_TRUE(temp_.isEmpty()) << row.label;
  }
}

// Typed text that a batch file would run: the log carries it inside quotes that cmd.exe never
// leaves, and on one line.
TEST_F(RunLogTest, CommandLineTextIsQuotedSoThatNoneOfItRuns) {
  // The stray quote after x would end a quoted string, the percent signs would expand a variable,
  // and the line break would start a new command.
  system_.launcherCommandLine = L"\"C:\\Downloads\\setup.exe\" x\" & echo INJECTED > %TEMP%\\owned.bat\r\nrem";
  fs::path workDir;
  system_.whileRunning = [&](const fs::path& dir) { workDir = dir; };
  EXPECT_EQ(zipstart::runLauncher(system_), 0u);
  const std::vector<std::string> lines = linesOf(system_.files[kLogFile]);
  // The inner quotes and the percent signs are doubled, and the line break is written out as
  // \x0d\x0a, directly followed by the typed "rem".
  const std::string expected = "command line: \"\"\"" + (workDir / "setup.exe").string() +
                               "\"\" /quiet x\"\" & echo INJECTED > %%TEMP%%\\owned.bat\\x0d\\x0arem\"";
  // Compares whole lines, so this also shows that the typed line break did not split the entry in
  // two.
  EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << system_.files[kLogFile];
}

TEST_F(RunLogTest, WithoutTheVariableNothingIsWrittenButTheDebuggerHearsWhy) {
  // Clearing the environment removes ZIPSTART_LOG, so the run has no file to log to.
  system_.environment.clear();
  system_.startError = 5;
  EXPECT_EQ(zipstart::runLauncher(system_), zipstart::kExitFailure);
  EXPECT_TRUE(system_.files.empty());
  // Only the start is compared, because a duration follows the bracket.
  EXPECT_EQ(system_.debugOutput.rfind(L"zipstart: failed: running the target (", 0), 0u) << system_.debugOutput;
}

TEST_F(RunLogTest, WhatTheRemovalLeavesBehindIsLoggedAndTheExitCodeStands) {
  std::unique_ptr<fs::ofstream> held;
  // Opening a file in the working directory and keeping it open past the target's end stops
  // Windows from deleting it, so the removal fails in part.
  system_.whileRunning = [&](const fs::path& workDir) { held = std::make_unique<fs::ofstream>(workDir / "held.txt"); };
  system_.programExitCode = 3010;
  EXPECT_EQ(zipstart::runLauncher(system_), 3010u);
  const std::vector<std::string> lines = linesOf(system_.files[kLogFile]);
  ASSERT_FALSE(lines.empty());
  // The line starts with "left behind" and not "failed": the target has run, so its exit code 3010
  // is still returned.
  EXPECT_EQ(lines.back().rfind("left behind: removing the working directory (N ms): ", 0), 0u) << lines.back();
  EXPECT_NE(lines.back().find("held.txt"), std::string::npos) << lines.back();
  // Closes the file, so that nothing holds the leftover directory any longer.
  held.reset();
}

}  // namespace
