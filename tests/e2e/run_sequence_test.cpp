// The run as a whole: payload resources, extraction, clean-up.
#include <gmock/gmock.h>

#include <algorithm>

#include <boost/filesystem/operations.hpp>

#include "launcher_case.h"

namespace e2e {
namespace {

using testing::IsEmpty;

TEST(RunSequence, MissingOrMistypedResourcesExitWithOneAndCreateNothing) {
  const auto full = payload("basic.zip", "setup.exe", "/q");
  struct Row {
    const char* label;
    std::vector<harness::Resource> resources;
  };
  std::vector<Row> rows = {
      {"no archive", {full[1], full[2]}},
      {"no target", {full[0], full[2]}},
      {"no arguments", {full[0], full[1]}},
      {"archive as RT_RCDATA", {{500, full[0].bytes, nullptr, 10}, full[1], full[2]}},
  };
  for (const Row& row : rows) {
    const Outcome outcome = runLauncher(row.resources);
    EXPECT_EQ(outcome.exitCode, 1u) << row.label;
    EXPECT_THAT(outcome.leftovers, IsEmpty()) << row.label;
    EXPECT_EQ(outcome.caseFolder, untouchedCaseFolder(false)) << row.label;
  }
}

TEST(RunSequence, BytesThatAreNotAnArchiveExitWithOneAndLeaveNothing) {
  const Outcome outcome = runLauncher({{500, std::string(4096, 'x')}, {501, "setup.exe"}, {502, std::string(1, '\0')}});
  EXPECT_EQ(outcome.exitCode, 1u);
  EXPECT_THAT(outcome.leftovers, IsEmpty());
}

TEST(RunSequence, RecreatesNestedFoldersAndRemovesThemAfterTheRun) {
  const Outcome outcome = runLauncher(payload("nested.zip", "setup.exe"));
  EXPECT_EQ(outcome.exitCode, 0u);
  const std::string report = outcome.report;
  for (const char* file : {"fonts/sans.ttf", "locale/de/LC_MESSAGES/app.mo", "resource/images/logo.png",
                           "resource/app.dat", "setup.exe"}) {
    std::string windowsName = file;
    std::replace(windowsName.begin(), windowsName.end(), '/', '\\');
    EXPECT_NE(report.find("file: " + windowsName + "\n"), std::string::npos) << file << "\n" << report;
  }
  EXPECT_THAT(outcome.leftovers, IsEmpty());
  EXPECT_EQ(outcome.caseFolder, untouchedCaseFolder(true));
}

TEST(RunSequence, NonAsciiEntryNamesKeepTheirCharacters) {
  const Outcome outcome = runLauncher(payload("unicode.zip", "s\xC3\xA9tup \xC3\xA4\xC3\xB6\xC3\xBC.exe"));
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_NE(outcome.report.find("file: Gr\xC3\xBC\xC3\x9F"
                                "e\\\xC3\x9C"
                                "bersicht.txt\n"),
            std::string::npos)
      << outcome.report;
  EXPECT_NE(outcome.report.find("file: \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\\\xCE\xA9.txt\n"), std::string::npos)
      << outcome.report;
  EXPECT_THAT(outcome.leftovers, IsEmpty());
}

TEST(RunSequence, EntryClimbingOutOfTheWorkingDirectoryWritesNothingOutside) {
  const Outcome outcome = runLauncher(payload("zip-slip.zip", "setup.exe"));
  EXPECT_EQ(outcome.exitCode, 1u);
  EXPECT_EQ(outcome.report, "") << "the program was started";
  EXPECT_EQ(outcome.caseFolder, untouchedCaseFolder(false));
  EXPECT_THAT(outcome.leftovers, IsEmpty());
}

TEST(RunSequence, TwoLaunchersAtOnceUseTwoDirectories) {
  const fs::path folder = caseFolder();
  const fs::path temp = folder / "temp";
  fs::create_directories(temp);
  std::vector<HANDLE> running;
  for (const char* name : {"first", "second"}) {
    const fs::path launcher = folder / (std::string(name) + ".exe");
    harness::stampLauncher(harness::buildProduct("launcher"), launcher, payload("basic.zip", "setup.exe"));
    running.push_back(harness::start(launcher, L"",
                                     {{L"TEMP", temp.wstring()},
                                      {L"TMP", temp.wstring()},
                                      {L"ZIPSTART_PROBE_WAIT_MS", L"1500"},
                                      {L"ZIPSTART_PROBE_REPORT", (folder / (std::string(name) + ".txt")).wstring()}}));
  }
  for (HANDLE process : running) EXPECT_EQ(harness::waitForExit(process), 0u);
  const std::string first = reportValue(harness::readFile(folder / "first.txt"), "current-directory");
  const std::string second = reportValue(harness::readFile(folder / "second.txt"), "current-directory");
  EXPECT_FALSE(first.empty());
  EXPECT_NE(first, second);
  EXPECT_THAT(harness::listTree(temp), IsEmpty());
}

TEST(RunSequence, AFileHeldAfterTheProgramEndedIsRemovedOnceReleasedOrStaysWithoutChangingTheExitCode) {
  // The file is held by a program from outside the working directory, which the launcher does not
  // wait for: only the removal's retries can outlast it.
  struct Row {
    const wchar_t* holdMs;
    bool staysBehind;
  };
  const Row rows[] = {{L"500", false}, {L"60000", true}};
  for (const Row& row : rows) {
    const Outcome outcome = runLauncher(
        payload("basic.zip", "setup.exe"),
        {{L"ZIPSTART_PROBE_EXIT", L"3010"},
         {L"ZIPSTART_PROBE_HOLD", L"held.txt"},
         {L"ZIPSTART_PROBE_START", L"\"" + harness::buildProduct("probe").wstring() + L"\" --sleep " + row.holdMs}});
    EXPECT_EQ(outcome.exitCode, 3010u);
    if (row.staysBehind)
      EXPECT_THAT(outcome.leftovers, testing::Contains(testing::EndsWith("/held.txt")));
    else
      EXPECT_THAT(outcome.leftovers, IsEmpty());
    endStartedProgram(outcome);
  }
}

}  // namespace
}  // namespace e2e
