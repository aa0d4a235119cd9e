#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <Poco/Zip/Compress.h>
#include <boost/filesystem/operations.hpp>

#include "fake_system.h"
#include "launcher/names/entry_path.h"
#include "launcher/names/path_forms.h"
#include "launcher/names/report_text.h"
#include "launcher/run/run.h"
#include "launcher/run/run_log.h"
#include "launcher/seam/resource_ids.h"
#include "scratch_dir.h"
#include "zip_builder.h"

namespace fs = boost::filesystem;

namespace {

std::string zipOf(const std::map<std::string, std::string>& files) {
  std::ostringstream out;
  Poco::Zip::Compress compress(out, true);
  for (const auto& [name, content] : files) {
    std::istringstream in(content);
    compress.addFile(in, Poco::DateTime(2026, 1, 1), Poco::Path(name, Poco::Path::PATH_UNIX));
  }
  compress.close();
  return out.str();
}

// Changes the last byte of the last entry's data, which lies right before the central directory.
void damageLastEntryData(std::string& archive) { archive[archive.find("PK\x01\x02") - 1] ^= 0x55; }

class RunTest : public testing::Test {
 protected:
  RunTest() : temp_(scratchForThisTest()) {
    system_.tempDir = temp_.path();
    system_.resources = {{IDR_ARCHIVE, zipOf({{"setup.exe", "MZ"}, {"data/file.txt", "payload"}})},
                         {IDR_TARGET, "setup.exe"},
                         {IDR_ARGUMENTS, "/quiet"}};
  }

  bool temporaryDirectoryIsEmpty() const { return temp_.isEmpty(); }

  ScratchDir temp_;
  FakeSystem system_;
};

TEST_F(RunTest, StartsTheTargetInTheExtractedTreeAndCleansUpAfterIt) {
  fs::path seenWorkDir;
  system_.whileRunning = [&](const fs::path& workDir) {
    seenWorkDir = workDir;
    EXPECT_TRUE(fs::is_regular_file(workDir / "setup.exe"));
    EXPECT_TRUE(fs::is_regular_file(workDir / "data" / "file.txt"));
  };
  system_.programExitCode = 3010;
  EXPECT_EQ(zipstart::runLauncher(system_), 3010u);
  EXPECT_EQ(system_.started.program, (seenWorkDir / "setup.exe").wstring());
  EXPECT_EQ(system_.started.commandLine, L"\"" + (seenWorkDir / "setup.exe").wstring() + L"\" /quiet");
  EXPECT_EQ(seenWorkDir.parent_path(), temp_.path());
  EXPECT_TRUE(temporaryDirectoryIsEmpty());
}

TEST_F(RunTest, RefusedResourcesEndTheRunBeforeAnyDirectoryExists) {
  struct Row {
    const char* label;
    std::function<void(FakeSystem&)> change;
  };
  const Row rows[] = {
      {"archive missing", [](FakeSystem& s) { s.resources.erase(IDR_ARCHIVE); }},
      {"target missing", [](FakeSystem& s) { s.resources.erase(IDR_TARGET); }},
      {"arguments missing", [](FakeSystem& s) { s.resources.erase(IDR_ARGUMENTS); }},
      {"archive empty", [](FakeSystem& s) { s.resources[IDR_ARCHIVE].clear(); }},
      {"target empty", [](FakeSystem& s) { s.resources[IDR_TARGET].clear(); }},
      {"arguments loader error", [](FakeSystem& s) { s.loaderErrors[IDR_ARGUMENTS] = 87; }},
      {"not an archive", [](FakeSystem& s) { s.resources[IDR_ARCHIVE] = "this is not a zip archive"; }},
      {"archive cut short", [](FakeSystem& s) { s.resources[IDR_ARCHIVE].pop_back(); }},
      {"an entry name Windows cannot store",
       [](FakeSystem& s) {
         s.resources[IDR_ARCHIVE] = zipOf({{"setup.exe", "MZ"}, {"data/COM1.txt", "x"}});
       }},
      {"a target of a kind the launcher cannot start",
       [](FakeSystem& s) {
         s.resources[IDR_ARCHIVE] = zipOf({{"setup.exe", "MZ"}, {"readme.txt", "x"}});
         s.resources[IDR_TARGET] = "readme.txt";
       }},
      {"two entries Windows writes to one file",
       [](FakeSystem& s) {
         s.resources[IDR_ARCHIVE] = zipOf({{"setup.exe", "MZ"}, {"SETUP.EXE", "MZ"}});
       }},
  };
  for (const Row& row : rows) {
    FakeSystem system = system_;
    row.change(system);
    EXPECT_EQ(zipstart::runLauncher(system), zipstart::kExitFailure) << row.label;
    EXPECT_EQ(system.starts, 0) << row.label;
    EXPECT_TRUE(temporaryDirectoryIsEmpty()) << row.label;
  }
}

TEST_F(RunTest, FailuresAfterTheDirectoryExistsRemoveIt) {
  struct Row {
    const char* label;
    std::function<void(FakeSystem&)> change;
    int expectedStarts;
  };
  const Row rows[] = {
      {"data that does not match its CRC", [](FakeSystem& s) { damageLastEntryData(s.resources[IDR_ARCHIVE]); }, 0},
      {"target absent", [](FakeSystem& s) { s.resources[IDR_TARGET] = "other.exe"; }, 0},
      {"target not UTF-8", [](FakeSystem& s) { s.resources[IDR_TARGET] = "setup\xFF.exe"; }, 0},
      {"target cannot start", [](FakeSystem& s) { s.startError = 193; }, 1},  // ERROR_BAD_EXE_FORMAT
  };
  for (const Row& row : rows) {
    FakeSystem system = system_;
    row.change(system);
    EXPECT_EQ(zipstart::runLauncher(system), zipstart::kExitFailure) << row.label;
    EXPECT_EQ(system.starts, row.expectedStarts) << row.label;
    EXPECT_TRUE(temporaryDirectoryIsEmpty()) << row.label;
  }
}

TEST_F(RunTest, StartsAPackageThroughTheSystemsInstaller) {
  system_.resources[IDR_ARCHIVE] = zipOf({{"product.msi", "package"}});
  system_.resources[IDR_TARGET] = "product.msi";
  fs::path seenWorkDir;
  system_.whileRunning = [&](const fs::path& workDir) { seenWorkDir = workDir; };
  system_.programExitCode = 1603;
  EXPECT_EQ(zipstart::runLauncher(system_), 1603u);
  EXPECT_EQ(system_.started.program, L"C:\\Windows\\System32\\msiexec.exe");
  EXPECT_EQ(system_.started.commandLine,
            L"\"C:\\Windows\\System32\\msiexec.exe\" /i \"" + (seenWorkDir / "product.msi").wstring() + L"\" /quiet");
  EXPECT_TRUE(temporaryDirectoryIsEmpty());
}

// Windows does not enforce its plain-path limit where these tests run, so the test takes the
// seam's extended-length temporary directory and checks the forms that reach the system: a tree
// deeper than the limit is written and removed through it, the target past the limit is named
// in it, and the current directory and the log stay plain.
TEST_F(RunTest, ExtractsStartsAndRemovesATreeDeeperThanThePlainPathLimit) {
  system_.tempDir = *zipstart::extendedLengthPath(temp_.path().wstring());
  const std::string deep = std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(100, 'f');
  system_.resources[IDR_ARCHIVE] = zip_builder::build({zip_builder::Entry(deep + "/setup.exe", "MZ"),
                                                       zip_builder::Entry("./" + deep + "/./data.txt", "payload"),
                                                       zip_builder::Entry("top\\note.txt", "note")})
                                       .bytes;
  system_.resources[IDR_TARGET] = "./" + deep + "/setup.exe";
  system_.environment[zipstart::kLogVariable] = L"run.log";
  std::wstring workDir;
  std::string dataSeen;
  system_.whileRunning = [&](const fs::path& seen) {
    workDir = seen.wstring();
    boost::filesystem::ifstream(seen / zipstart::entryPath(deep + "/data.txt")) >> dataSeen;
  };
  EXPECT_EQ(zipstart::runLauncher(system_), 0u);
  EXPECT_EQ(workDir.rfind(L"\\\\?\\", 0), 0u) << "the working directory reaches the system in extended form";
  EXPECT_EQ(dataSeen, "payload");
  const std::wstring wideDeep(deep.begin(), deep.end());
  std::wstring backslashedDeep = wideDeep;
  std::replace(backslashedDeep.begin(), backslashedDeep.end(), L'/', L'\\');
  EXPECT_GT(system_.started.program.size(), 300u);
  EXPECT_EQ(system_.started.program, workDir + L"\\" + backslashedDeep + L"\\setup.exe");
  EXPECT_EQ(system_.started.currentDirectory, zipstart::plainPath(workDir));
  const std::string& log = system_.files[L"run.log"];
  EXPECT_NE(log.find("working directory: \"" + zipstart::utf8Of(zipstart::plainPath(workDir)) + "\""),
            std::string::npos)
      << log;
  EXPECT_TRUE(temporaryDirectoryIsEmpty());
}

TEST_F(RunTest, EmptyArgumentsGiveTheBareQuotedPath) {
  system_.resources[IDR_ARGUMENTS].clear();
  EXPECT_EQ(zipstart::runLauncher(system_), 0u);
  EXPECT_EQ(system_.started.commandLine.back(), L'"');
}

}  // namespace
