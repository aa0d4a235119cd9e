// What the launcher's own switches make of a run, through the fake seam.
#include <gtest/gtest.h>

#include <string>

#include <boost/filesystem/operations.hpp>

#include "fake_system.h"
#include "launcher/run/run.h"
#include "launcher/seam/resource_ids.h"
#include "scratch_dir.h"
#include "zip_builder.h"

namespace fs = boost::filesystem;

namespace {

constexpr const char* kData = "payload data";

// The data entry is deflated, so its text does not appear literally in the archive bytes. Code
// that wants to find and damage kData must build a stored entry instead, as damageEntryData does.
std::string archiveWith(const std::string& target) {
  return zip_builder::build({zip_builder::Entry(target, "MZ"), zip_builder::Entry("data/", ""),
                             zip_builder::Entry("data/file.txt", kData).deflated()})
      .bytes;
}

// Each test gets a good payload, one scratch folder that serves as the system's temporary
// directory, and a second one for folders named on the command line. With the two apart, a test
// can tell which of them a switch made the launcher write to.
class LauncherModesTest : public testing::Test {
 protected:
  LauncherModesTest()
      : temp_(scratchForThisTest()),
        out_(std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-out") {
    system_.tempDir = temp_.path();
    // "/quiet" is the packed argument that must come first on the target's command line, ahead of
    // whatever the user typed.
    system_.resources = {{IDR_ARCHIVE, archiveWith("setup.exe")}, {IDR_TARGET, "setup.exe"}, {IDR_ARGUMENTS, "/quiet"}};
  }

  // Runs the launcher with `arguments` after its name; returns its exit code.
  std::uint32_t run(const std::wstring& arguments) {
    // The launcher's path contains a space and is quoted, so finding where the name ends takes
    // more than a search for the first space.
    system_.launcherCommandLine = L"\"C:\\Setups\\My Setup.exe\" " + arguments;
    return zipstart::runLauncher(system_);
  }

  // Adds quotes but escapes nothing, which is enough for paths that contain no quote themselves.
  std::wstring quoted(const fs::path& path) const { return L"\"" + path.wstring() + L"\""; }

  // The last line the log switch's file got.
  std::string lastLogLine() {
    // Reading through [] adds an empty entry when there is no log, so a test that expects no log
    // has to ask files.count before it calls this.
    std::string log = system_.files[log_];
    if (!log.empty() && log.back() == '\n') log.pop_back();
    // With a single line left, rfind returns npos, and npos + 1 wraps to 0, so the whole text is
    // returned. An empty log gives an empty string the same way.
    return log.substr(log.rfind('\n') + 1);
  }

  // Both entries are stored, not deflated, so kData stands in the archive as plain bytes and find
  // reaches it. A flipped bit in deflated data could fail in the decoder before any CRC is
  // compared.
  void damageEntryData() {
    std::string& archive = system_.resources[IDR_ARCHIVE];
    archive =
        zip_builder::build({zip_builder::Entry("setup.exe", "MZ"), zip_builder::Entry("data/file.txt", kData)}).bytes;
    // The first byte 'p' (0x70) becomes 'q' (0x71). Sizes and headers stay as they were, so only
    // the CRC comparison can notice.
    archive[archive.find(kData)] ^= 0x01;
  }

  static std::string zstdArchive() {
    return zip_builder::build(
               {zip_builder::Entry("setup.exe", "MZ"), zip_builder::Entry("data/file.txt", kData).zstd()})
        .bytes;
  }

  ScratchDir temp_;
  ScratchDir out_;
  FakeSystem system_;
  // Tests look this path up in system_.files. They share the name, but each fixture has its own
  // FakeSystem, so no log carries over from one test to another.
  const fs::path log_ = fs::current_path() / "unit-temp" / "modes.log";
};

// The launcher's switch sits in the middle of the line on purpose: it must vanish without leaving
// a second space, while the quotes around C:\A B and the lone percent sign reach the target
// exactly as typed.
TEST_F(LauncherModesTest, TheRestOfTheCommandLineFollowsThePackedArgumentsAndTheLogSwitchNamesTheLog) {
  fs::path workDir;
  // The working directory's name is not known beforehand and the folder is gone after the run, so
  // the hook records it while the target is running.
  system_.whileRunning = [&workDir](const fs::path& seen) { workDir = seen; };
  EXPECT_EQ(run(L"/S /zipstart:log=" + quoted(log_) + L" INSTALLDIR=\"C:\\A B\" 100%"), 0u);
  EXPECT_EQ(system_.started.commandLine,
            L"\"" + workDir.wstring() + L"\\setup.exe\" /quiet /S INSTALLDIR=\"C:\\A B\" 100%");
  // Removing the working directory is the last step, so finding it on the last line shows that the
  // log followed the run to its end.
  EXPECT_NE(lastLogLine().find("step: removing the working directory ("), std::string::npos) << lastLogLine();
}

// The recorded parent proves where the directory was. The two isEmpty checks then show that it was
// removed again and that the default temporary directory was left without remains.
TEST_F(LauncherModesTest, TheTempSwitchPutsTheWorkingDirectoryUnderItsFolder) {
  fs::path workDir;
  system_.whileRunning = [&workDir](const fs::path& seen) { workDir = seen; };
  EXPECT_EQ(run(L"/zipstart:temp=" + quoted(out_.path())), 0u);
  EXPECT_EQ(workDir.parent_path(), out_.path());
  EXPECT_TRUE(out_.isEmpty());
  EXPECT_TRUE(temp_.isEmpty());
}

TEST_F(LauncherModesTest, CheckReadsEveryEntryStartsNothingAndWritesNothing) {
  struct Row {
    const char* label;
    std::function<void()> change;
    std::uint32_t exitCode;
    // Empty for rows that pass; for those the test looks for the line of the finished checking
    // step instead.
    std::string reason;
  };
  const Row rows[] = {
      {"good", [] {}, 0, ""},
      {"a flipped byte in an entry's data", [this] { damageEntryData(); }, 1, "its data does not match its CRC"},
      {"target not listed", [this] { system_.resources[IDR_TARGET] = "other.exe"; }, 1, "is not in the payload"},
      {"good, a zstd entry", [this] { system_.resources[IDR_ARCHIVE] = zstdArchive(); }, 0, ""},
      {"a zstd entry whose frame is damaged",
       [this] {
         std::string archive = zstdArchive();
         // find returns the start of the compressed frame, so the flip hits the frame's magic
         // number: 0x28 becomes 0x29. Decoding fails at once, which gives a different reason than
         // the CRC row. The search works only while zip_builder::zstd yields the same bytes as the
         // entry holds.
         archive[archive.find(zip_builder::zstd(kData))] ^= 0x01;
         system_.resources[IDR_ARCHIVE] = archive;
       },
       1, "its data cannot be decoded"},
  };
  for (const Row& row : rows) {
    // Every row starts from a good payload again, or the change of one row would reach the next.
    // The start count and the log are not reset: the count must stay 0 throughout, and only the
    // log's last line belongs to the current row.
    system_.resources[IDR_ARCHIVE] = archiveWith("setup.exe");
    system_.resources[IDR_TARGET] = "setup.exe";
    row.change();
    EXPECT_EQ(run(L"/zipstart:check /zipstart:log=" + quoted(log_)), row.exitCode) << row.label;
    EXPECT_EQ(system_.starts, 0) << row.label;
    EXPECT_TRUE(temp_.isEmpty()) << row.label;
    EXPECT_NE(lastLogLine().find(row.exitCode == 0 ? "step: checking every entry's data (" : row.reason),
              std::string::npos)
        << row.label << ": " << lastLogLine();
  }
}

TEST_F(LauncherModesTest, ExtractWritesTheTreeIntoANewOrEmptyFolderAndStartsNothing) {
  // Neither "new" nor "my folder" exists yet, so the extraction has to create two levels, and the
  // space in the name tests the quoting.
  const fs::path created = out_.path() / "new" / "my folder";
  EXPECT_EQ(run(L"/zipstart:extract=" + quoted(created)), 0u);
  EXPECT_EQ(readText(created / "data" / "file.txt"), kData);
  EXPECT_EQ(readText(created / "setup.exe"), "MZ");
  EXPECT_EQ(system_.starts, 0);
  EXPECT_TRUE(temp_.isEmpty()) << "no working directory, no marker";

  const fs::path empty = out_.path() / "empty";
  fs::create_directory(empty);
  // Here the quotes enclose the whole switch and not just the path, as some shells and scripts
  // pass it. Both spellings must name the same folder.
  EXPECT_EQ(run(L"\"/zipstart:extract=" + empty.wstring() + L"\""), 0u);
  EXPECT_EQ(readText(empty / "data" / "file.txt"), kData);
}

// Separates what the user already had from what the launcher made: existing folders stay, created
// ones go again.
TEST_F(LauncherModesTest, ExtractFailuresLeaveNothingTheyCreated) {
  const fs::path full = out_.path() / "full";
  fs::create_directories(full / "kept");
  const fs::path empty = out_.path() / "empty";
  fs::create_directory(empty);
  struct Row {
    const char* label;
    fs::path folder;
    bool damaged;
    std::string reason;
  };
  const Row rows[] = {
      {"a folder that is not empty", full, false, "is not empty"},
      {"damaged data into a new folder", out_.path() / "new" / "deeper", true, "its data does not match its CRC"},
      {"damaged data into an empty folder", empty, true, "its data does not match its CRC"},
  };
  for (const Row& row : rows) {
    system_.resources[IDR_ARCHIVE] = archiveWith("setup.exe");
    // Must follow the reset above, because damageEntryData replaces the archive resource with its
    // own.
    if (row.damaged) damageEntryData();
    EXPECT_EQ(run(L"/zipstart:extract=" + quoted(row.folder) + L" /zipstart:log=" + quoted(log_)), 1u) << row.label;
    EXPECT_NE(lastLogLine().find(row.reason), std::string::npos) << row.label << ": " << lastLogLine();
    EXPECT_EQ(system_.starts, 0) << row.label;
  }
  // Checked after all rows. The refused folder keeps its content, the user's empty folder stays
  // but holds no partial files, and of "new/deeper" both levels are gone, not just the innermost.
  EXPECT_TRUE(fs::is_directory(full / "kept"));
  EXPECT_TRUE(fs::is_empty(empty));
  EXPECT_FALSE(fs::exists(out_.path() / "new"));
}

TEST_F(LauncherModesTest, HelpShowsTheSwitchesInTheUsersLanguageWithoutThePayload) {
  // Without resources, loading the payload would fail, so exit code 0 proves that help is answered
  // before the payload is needed.
  system_.resources.clear();
  system_.language = L"de";
  EXPECT_EQ(run(L"/zipstart:help"), 0u);
  // French has no texts of its own and falls back to English. The upper-case switch on the next
  // line also shows that switches are matched without regard to case.
  system_.language = L"fr";
  EXPECT_EQ(run(L"/ZIPSTART:HELP"), 0u);
  ASSERT_EQ(system_.messages.size(), 2u);
  EXPECT_EQ(system_.messages[0].first, L"Setup-Optionen");
  EXPECT_NE(system_.messages[0].second.find(L"/zipstart:extract=ORDNER"), std::wstring::npos);
  EXPECT_EQ(system_.messages[1].first, L"Setup options");
  for (const wchar_t* spelled : {L"/zipstart:extract=FOLDER", L"/zipstart:check", L"/zipstart:log=FILE",
                                 L"/zipstart:temp=FOLDER", L"/zipstart:help"})
    EXPECT_NE(system_.messages[1].second.find(spelled), std::wstring::npos) << spelled;
  // Help that cannot be shown is a failure of the run, so the exit code changes from 0 to 1.
  system_.messageError = 1003;
  EXPECT_EQ(run(L"/zipstart:help"), 1u);
}

// Its switches are not taken, so its log is not created; one that exists says why.
TEST_F(LauncherModesTest, ARefusedCommandLineRunsNothingCreatesNoLogAndSaysWhy) {
  // The log switch is valid in itself, but the unknown switch after it makes the launcher refuse
  // the line as a whole.
  EXPECT_EQ(run(L"/qn /zipstart:log=" + quoted(log_) + L" /zipstart:silent"), 1u);
  EXPECT_EQ(system_.files.count(log_), 0u);
  // An empty entry stands for a log that exists already. The same command line may now append its
  // reason there.
  system_.files[log_] = "";
  EXPECT_EQ(run(L"/qn /zipstart:log=" + quoted(log_) + L" /zipstart:silent"), 1u);
  EXPECT_EQ(system_.starts, 0);
  EXPECT_TRUE(temp_.isEmpty());
  EXPECT_NE(lastLogLine().find("failed: reading the command line ("), std::string::npos) << lastLogLine();
  EXPECT_NE(lastLogLine().find("unknown switch \"/zipstart:silent\""), std::string::npos) << lastLogLine();
}

}  // namespace
