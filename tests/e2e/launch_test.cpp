// Starting the target: where it is looked for, what it is given, and the exit code that results.
#include <gmock/gmock.h>

#include "corpus.h"
#include "launcher_case.h"

namespace e2e {
namespace {

using namespace std::string_literals;
using testing::IsEmpty;

// The working directory as the started program saw it.
std::string workDirOf(const Outcome& outcome) { return reportValue(outcome.report, "current-directory"); }

TEST(Launch, PassesTheQuotedPathAndTheArgumentsVerbatimFromTheWorkingDirectory) {
  const Outcome outcome = runLauncher(payload("basic.zip", "setup.exe", "/S /D=C:\\Program Files\\App"));
  EXPECT_EQ(outcome.exitCode, 0u);
  const std::string workDir = workDirOf(outcome);
  EXPECT_EQ(reportValue(outcome.report, "command-line"), "\"" + workDir + "\\setup.exe\" /S /D=C:\\Program Files\\App");
  EXPECT_EQ(reportValue(outcome.report, "argv[1]"), "/S");
  EXPECT_EQ(reportValue(outcome.report, "argv[2]"), "/D=C:\\Program");
  EXPECT_THAT(outcome.leftovers, IsEmpty());
}

TEST(Launch, ArgumentsOfTheLauncherItselfFollowThePackedOnes) {
  const Outcome outcome = runLauncher(payload("basic.zip", "setup.exe", "/quiet"), {}, L"/extra \"and more\"");
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_EQ(reportValue(outcome.report, "command-line"),
            "\"" + workDirOf(outcome) + "\\setup.exe\" /quiet /extra \"and more\"");
}

TEST(Launch, SingleNulArgumentGivesTheQuotedPathAndOneSpace) {
  const Outcome outcome = runLauncher(payload("basic.zip", "setup.exe", "\0"s));
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_EQ(reportValue(outcome.report, "command-line"), "\"" + workDirOf(outcome) + "\\setup.exe\" ");
  EXPECT_EQ(reportValue(outcome.report, "argc"), "1");
}

TEST(Launch, EmptyArgumentsResourceGivesTheBareQuotedPath) {
  const Outcome outcome = runLauncher({}, {}, L"", L"temp", "launcher-empty-arguments");
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_EQ(reportValue(outcome.report, "command-line"), "\"" + workDirOf(outcome) + "\\setup.exe\"");
  EXPECT_THAT(outcome.leftovers, IsEmpty());
}

TEST(Launch, FindsTargetsInSubfoldersAndKeepsTheirSpelling) {
  struct Row {
    std::string target;
    std::string expectedTail;  // of the started program's argv[0]
  };
  const Row rows[] = {{"sub/setup.exe", "\\sub/setup.exe"},
                      {"\\sub\\setup.exe", "\\sub\\setup.exe"},
                      {"sub dir/my setup.exe", "\\sub dir/my setup.exe"}};
  for (const Row& row : rows) {
    const Outcome outcome = runLauncher(payload("subdir.zip", row.target));
    EXPECT_EQ(outcome.exitCode, 0u) << row.target;
    EXPECT_EQ(reportValue(outcome.report, "argv[0]"), workDirOf(outcome) + row.expectedTail) << row.target;
    EXPECT_EQ(reportValue(outcome.report, "argc"), "1") << row.target;
    EXPECT_THAT(outcome.leftovers, IsEmpty()) << row.target;
  }
}

// Windows takes paths this long only in the extended-length form, which the unit and platform
// tests check; Wine takes any form, so this run checks that the whole way works with it. Wine
// starts no program from a path past the limit, in any form: the target lies higher up.
TEST(Launch, ExtractsATreeDeeperThanThePlainPathLimitAndStartsTheTargetInIt) {
  const std::string top = "deep " + std::string(95, 'a');
  const std::string deep = top + "\\deep " + std::string(95, 'b') + "\\deep " + std::string(95, 'c');
  const Outcome outcome = runLauncher(payload("deep.zip", top + "/setup.exe"));
  EXPECT_EQ(outcome.exitCode, 0u);
  const std::string workDir = workDirOf(outcome);
  EXPECT_EQ(workDir.find("\\\\?\\"), std::string::npos) << "the current directory is plain";
  EXPECT_EQ(reportValue(outcome.report, "argv[0]"), workDir + "\\" + top + "/setup.exe");
  const std::string readme = deep + "\\data\\readme.txt";
  EXPECT_GT(workDir.size() + 1 + readme.size(), 300u);
  // Size and CRC-32 of "readme".
  EXPECT_THAT(reportedTree(outcome.report), testing::Contains("file-content: 6 873586f3 " + readme));
  EXPECT_THAT(outcome.leftovers, IsEmpty());
}

TEST(Launch, TargetsThatAreAbsentOrCannotStartExitWithOneAndLeaveNothing) {
  struct Row {
    const char* label;
    std::string archive;
    std::string target;
  };
  const Row rows[] = {{"absent", "basic.zip", "missing.exe"},
                      {"drive letter", "basic.zip", "C:\\setup.exe"},
                      {"not UTF-8", "basic.zip", "setup\xFF.exe"},
                      {"a directory", "directory-target.zip", "setup.exe"},
                      {"not a program", "not-a-program.zip", "setup.exe"},
                      {"a kind the launcher does not start", "basic.zip", "data/readme.txt"}};
  for (const Row& row : rows) {
    const Outcome outcome = runLauncher(payload(row.archive, row.target));
    EXPECT_EQ(outcome.exitCode, 1u) << row.label;
    EXPECT_THAT(outcome.report, IsEmpty()) << row.label;
    EXPECT_THAT(outcome.leftovers, IsEmpty()) << row.label;
  }
}

TEST(Launch, PassesTheProgramsExitCodeThrough) {
  for (const std::wstring code : {L"0", L"1603", L"3010", L"0xC0000005"}) {
    const Outcome outcome = runLauncher(payload("basic.zip", "setup.exe"), {{L"ZIPSTART_PROBE_EXIT", code}});
    EXPECT_EQ(outcome.exitCode, std::wcstoul(code.c_str(), nullptr, 0));
    EXPECT_FALSE(outcome.report.empty());
    EXPECT_THAT(outcome.leftovers, IsEmpty());
  }
}

}  // namespace
}  // namespace e2e
