// The launcher started with a command line of its own: what it passes on to each kind of target,
// and its switches (extract, check, log, temp; help runs on a display, see Help below).
#include <gmock/gmock.h>

#include <regex>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include "launcher_case.h"
#include "run_log_lines.h"
#include "window_reader.h"

namespace e2e {
namespace {

using testing::Contains;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// Spaces, quotes, letters outside ASCII, a percent sign: typed after the launcher's name.
const std::wstring kTyped = L"/x \"two words\" \"quote \\\"inside\\\"\" Gr\u00fc\u00dfe-\u65e5 100%";
const std::string kTypedUtf8 =
    "/x \"two words\" \"quote \\\"inside\\\"\" Gr\xc3\xbc\xc3\x9f"
    "e-\xe6\x97\xa5 100%";
const std::vector<std::string> kTypedArguments = {"/x", "two words", "quote \"inside\"",
                                                  "Gr\xc3\xbc\xc3\x9f"
                                                  "e-\xe6\x97\xa5",
                                                  "100%"};

// Far longer than a message box takes to appear: only a launcher that never shows it waits so long.
constexpr std::chrono::seconds kWindowLimit{60};

std::wstring quoted(const fs::path& path) { return L"\"" + path.wstring() + L"\""; }

std::vector<std::string> probeArguments(const std::string& report) {
  std::vector<std::string> arguments;
  for (int i = 1; i < std::stoi(reportValue(report, "argc")); ++i)
    arguments.push_back(reportValue(report, "argv[" + std::to_string(i) + "]"));
  return arguments;
}

template <typename List>
List concatenated(List first, const List& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// `archive` with one bit of the first byte of `entry`'s data flipped.
std::string withFlippedDataByte(std::string archive, const std::string& entry) {
  constexpr std::size_t kLocalHeaderSize = 30;
  constexpr std::size_t kExtraLengthAt = 28;
  const std::size_t header = archive.find(entry) - kLocalHeaderSize;
  const auto extraLength =
      static_cast<std::size_t>(static_cast<unsigned char>(archive[header + kExtraLengthAt]) |
                               static_cast<unsigned char>(archive[header + kExtraLengthAt + 1]) << 8);
  archive[header + kLocalHeaderSize + entry.size() + extraLength] ^= 0x01;
  return archive;
}

std::vector<harness::Resource> damagedPayload() {
  return payloadOf(
      withFlippedDataByte(harness::readFile(harness::buildProduct("archives") / "basic.zip"), "data/readme.txt"),
      "setup.exe");
}

TEST(CommandLine, WhatFollowsTheLaunchersNameReachesAProgramAfterThePackedArgumentsAsTyped) {
  const Outcome outcome = runLauncher(payload("basic.zip", "setup.exe", "/S"), {}, kTyped);
  ASSERT_EQ(outcome.exitCode, 0u);
  const std::string workDir = reportValue(outcome.report, "current-directory");
  EXPECT_EQ(reportValue(outcome.report, "command-line"), "\"" + workDir + "\\setup.exe\" /S " + kTypedUtf8);
  EXPECT_EQ(probeArguments(outcome.report), concatenated<std::vector<std::string>>({"/S"}, kTypedArguments));
  EXPECT_THAT(outcome.leftovers, IsEmpty());
}

TEST(CommandLine, WhatFollowsTheLaunchersNameReachesAScriptAfterThePackedArgumentsAsTyped) {
  // The script starts the probe with %*: what the interpreter was given after the script's name.
  // Wine's interpreter expands what %* gives once more, which drops a lone '%' (Windows' does not),
  // so the script gets the typed text without its last argument, "100%".
  const std::wstring typed = kTyped.substr(0, kTyped.rfind(L' '));
  const Outcome outcome = runLauncher(payload("script.zip", "sub dir/Install (1) & go.cmd", "/q"), {}, typed);
  ASSERT_EQ(outcome.exitCode, 0u);
  EXPECT_EQ(reportValue(outcome.report, "command-line"), "\".\\setup.exe\" /q " + harness::utf8(typed));
  EXPECT_EQ(probeArguments(outcome.report),
            concatenated<std::vector<std::string>>({"/q"}, {kTypedArguments.begin(), kTypedArguments.end() - 1}));
  EXPECT_THAT(outcome.leftovers, IsEmpty());
}

fs::path systemProgram(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  GetSystemDirectoryW(folder, MAX_PATH);
  return fs::path(folder) / name;
}

TEST(CommandLine, APropertyAndALogPathReachAPackageAfterThePackedArguments) {
  const fs::path package = harness::buildProduct("packages") / "installs.msi";
  const auto uninstall = [&package] {
    harness::runAndWait(systemProgram(L"msiexec.exe"), L"/x " + quoted(package) + L" /qn", {});
  };
  uninstall();
  const fs::path installed = caseFolder() / L"installed 100% Gr\u00fc\u00dfe";
  const fs::path msiLog = caseFolder() / L"msi log \u00e4.txt";
  const fs::path log = emptyLog(caseFolder() / "log.txt");
  const std::wstring typed = L"INSTALLDIR=" + quoted(installed) + L" /l*v " + quoted(msiLog);
  const Outcome outcome =
      runLauncher(payload("package.zip", "product.msi", "/qn"), {{L"ZIPSTART_LOG", log.wstring()}}, typed);
  uninstall();
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_TRUE(fs::exists(installed / "installed.txt"));
  EXPECT_TRUE(fs::exists(msiLog));
  const std::vector<std::string> lines = logLines(log);
  const auto commandLine = std::find_if(lines.begin(), lines.end(),
                                        [](const std::string& line) { return line.rfind("command line: ", 0) == 0; });
  ASSERT_NE(commandLine, lines.end());
  // As the log quotes it: every double quote and percent sign doubled, inside quotes of its own.
  std::string logged;
  for (const char c : harness::utf8(typed)) logged += (c == '"' || c == '%') ? std::string(2, c) : std::string(1, c);
  EXPECT_THAT(*commandLine, testing::EndsWith("\\product.msi\"\" /qn " + logged + "\""));
  EXPECT_THAT(outcome.leftovers, IsEmpty());
}

// Every path below `root`, relative and in UTF-16 (listTree's narrow names lose letters), sorted.
std::vector<std::wstring> wideTree(const fs::path& root) {
  std::vector<std::wstring> paths;
  for (fs::recursive_directory_iterator entry(root), end; entry != end; ++entry)
    paths.push_back(entry->path().wstring().substr(root.wstring().size() + 1));
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(CommandLine, ExtractWritesTheTreeAsTheArchiveHoldsItAndStartsNothing) {
  const std::pair<const char*, std::string> archives[] = {{"nested.zip", "setup.exe"},
                                                          {"unicode.zip", "s\xc3\xa9tup \xc3\xa4\xc3\xb6\xc3\xbc.exe"}};
  for (const auto& [archive, target] : archives) {
    const fs::path folder = caseFolder() / L"out dir \u00e4" / archive;
    const Outcome outcome = runLauncher(payload(archive, target), {}, L"/zipstart:extract=" + quoted(folder));
    EXPECT_EQ(outcome.exitCode, 0u) << archive;
    EXPECT_THAT(outcome.report, IsEmpty()) << archive << ": the target ran";
    EXPECT_THAT(outcome.leftovers, IsEmpty()) << archive;
    const fs::path reference = harness::buildProduct("archives") / (fs::path(archive).stem().string() + ".tree");
    const std::vector<std::wstring> files = wideTree(reference);
    ASSERT_THAT(wideTree(folder), ElementsAreArray(files)) << archive;
    for (const std::wstring& file : files) {
      if (fs::is_directory(reference / file)) continue;
      EXPECT_EQ(harness::readFile(folder / file), harness::readFile(reference / file)) << harness::utf8(file);
    }
  }
}

TEST(CommandLine, ExtractRefusesAFolderThatIsNotEmptyAndLeavesNothingAfterADamagedPayload) {
  const fs::path full = caseFolder() / "full";
  fs::create_directories(full / "kept");
  const fs::path empty = caseFolder() / "empty";
  fs::create_directories(empty);
  struct Row {
    const char* label;
    std::vector<harness::Resource> resources;
    fs::path folder;
    std::string reason;
  };
  const Row rows[] = {
      {"a folder that is not empty", payload("basic.zip", "setup.exe"), full, "is not empty"},
      {"damaged, into a new folder", damagedPayload(), caseFolder() / "new" / "deeper", "entry \"data/readme.txt\""},
      {"damaged, into an empty folder", damagedPayload(), empty, "entry \"data/readme.txt\""},
  };
  for (const Row& row : rows) {
    const fs::path log = caseFolder() / "log.txt";
    const Outcome outcome =
        runLauncher(row.resources, {}, L"/zipstart:extract=" + quoted(row.folder) + L" /zipstart:log=" + quoted(log));
    EXPECT_EQ(outcome.exitCode, 1u) << row.label;
    EXPECT_THAT(outcome.report, IsEmpty()) << row.label;
    EXPECT_THAT(outcome.leftovers, IsEmpty()) << row.label;
    EXPECT_THAT(logLines(log).back(), HasSubstr(row.reason)) << row.label;
  }
  EXPECT_EQ(harness::listTree(full), std::vector<std::string>{"kept/"});
  EXPECT_THAT(harness::listTree(empty), IsEmpty());
  EXPECT_FALSE(fs::exists(caseFolder() / "new"));
}

// Another program of the user, racing the extraction: while the launcher runs, it tries again and
// again to rename a folder of the extraction away and put a link to a folder outside in its place
// (Windows lets any user make a junction; Wine makes no link for a Windows program, so there only
// the rename can be tried). Returns how often a rename got through.
int raceFolders(HANDLE launcher, const std::vector<fs::path>& folders, const fs::path& outside) {
  int renamed = 0;
  while (WaitForSingleObject(launcher, 0) == WAIT_TIMEOUT) {
    for (const fs::path& folder : folders) {
      if (!MoveFileExW(folder.c_str(), (folder.wstring() + L"-away").c_str(), 0)) continue;
      ++renamed;
      CreateSymbolicLinkW(folder.c_str(), outside.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY);
    }
  }
  return renamed;
}

// The extraction holds each folder it made until its files are written, and removes a failed one
// through handles: the race writes nothing outside and, during the clean-up, deletes nothing there.
TEST(CommandLine, ExtractHoldsItsFoldersAgainstAProgramThatSwapsOneForALink) {
  const std::string slow = harness::readFile(harness::buildProduct("archives") / "slow.zip");
  struct Row {
    const char* label;
    std::string archive;
    std::uint32_t exitCode;
  };
  const Row rows[] = {
      {"extracting", slow, 0u},
      {"removing after a failure", withFlippedDataByte(slow, "data/299/small19.txt"), 1u},
  };
  for (const Row& row : rows) {
    const fs::path folder = caseFolder() / row.label / "out";
    const fs::path outside = caseFolder() / row.label / "outside";
    fs::create_directories(outside);
    for (int i = 0; i < 50; ++i) fs::ofstream(outside / ("keep" + std::to_string(i) + ".txt")) << "keep";
    const std::vector<std::string> kept = harness::listTree(outside);
    int renamed = 0;
    const Outcome outcome = runLauncherWhile(
        payloadOf(row.archive, "setup.exe"), {},
        [&](HANDLE launcher) {
          renamed = raceFolders(launcher, {folder / "data", folder / "data" / "000"}, outside);
        },
        L"/zipstart:extract=" + quoted(folder));
    // A folder renamed away while it was being filled would fail the extraction; once it is
    // written, the folder is the user's to rename.
    EXPECT_EQ(outcome.exitCode, row.exitCode) << row.label << ": " << renamed << " renames got through";
    EXPECT_EQ(harness::listTree(outside), kept) << row.label;
  }
}

TEST(CommandLine, CheckReadsTheWholePayloadAndWritesNothing) {
  struct Row {
    const char* label;
    std::vector<harness::Resource> resources;
    std::uint32_t exitCode;
    std::string lastLine;
  };
  const Row rows[] = {
      {"good", payload("basic.zip", "setup.exe"), 0, "step: checking every entry's data ("},
      {"a flipped byte in an entry's data", damagedPayload(), 1, "failed: checking every entry's data ("},
  };
  for (const Row& row : rows) {
    const fs::path log = caseFolder() / "log.txt";
    fs::remove(log);
    const Outcome outcome = runLauncher(row.resources, {}, L"/zipstart:check /zipstart:log=" + quoted(log));
    EXPECT_EQ(outcome.exitCode, row.exitCode) << row.label;
    EXPECT_THAT(outcome.report, IsEmpty()) << row.label;
    EXPECT_THAT(outcome.leftovers, IsEmpty()) << row.label;
    EXPECT_EQ(outcome.caseFolder, (std::vector<std::string>{"launcher.exe", "log.txt", "temp/"})) << row.label;
    EXPECT_THAT(logLines(log).back(), StartsWith(row.lastLine)) << row.label;
  }
}

// A log's lines without what changes from run to run: durations and the working directory's name.
std::vector<std::string> comparableLines(const fs::path& log) {
  static const std::regex varying("\\(\\d+ ms\\)|[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}");
  std::vector<std::string> lines = logLines(log);
  for (std::string& line : lines) line = std::regex_replace(line, varying, "_");
  return lines;
}

TEST(CommandLine, TheLogSwitchWritesWhatTheVariableWould) {
  const fs::path byVariable = caseFolder() / "by variable.txt";
  const fs::path bySwitch = caseFolder() / "by switch.txt";
  for (const char* target : {"setup.exe", "missing.exe"}) {
    // Wine runs the launcher elevated: the variable's file must exist, the switch's may be created.
    emptyLog(byVariable);
    fs::remove(bySwitch);
    runLauncher(payload("basic.zip", target), {{L"ZIPSTART_LOG", byVariable.wstring()}}, L"/S");
    runLauncher(payload("basic.zip", target), {}, L"/zipstart:log=" + quoted(bySwitch) + L" /S");
    EXPECT_GT(comparableLines(byVariable).size(), 5u) << target;
    EXPECT_EQ(comparableLines(bySwitch), comparableLines(byVariable)) << target;
  }
}

TEST(CommandLine, TheTempSwitchRunsUnderItsFolderAndLeavesNothingThere) {
  const fs::path work = caseFolder() / L"work here \u00e4";
  fs::create_directories(work);
  const Outcome outcome = runLauncher(payload("basic.zip", "setup.exe"), {}, L"/zipstart:temp=" + quoted(work));
  EXPECT_EQ(outcome.exitCode, 0u);
  const std::string workDir = reportValue(outcome.report, "current-directory");
  EXPECT_EQ(workDir.substr(0, workDir.rfind('\\')), harness::utf8(work.wstring()));
  EXPECT_THAT(harness::listTree(work), IsEmpty());
  EXPECT_THAT(outcome.leftovers, IsEmpty());
}

TEST(CommandLine, AnUnknownSwitchIsRefusedAndNeverPassedOn) {
  const fs::path log = emptyLog(caseFolder() / "log.txt");
  const Outcome outcome =
      runLauncher(payload("basic.zip", "setup.exe"), {{L"ZIPSTART_LOG", log.wstring()}}, L"/S /ZipStart:quiet");
  EXPECT_EQ(outcome.exitCode, 1u);
  EXPECT_THAT(outcome.report, IsEmpty());
  EXPECT_THAT(outcome.leftovers, IsEmpty());
  EXPECT_EQ(logLines(log).back().rfind("failed: reading the command line (", 0), 0u) << logLines(log).back();
  EXPECT_THAT(logLines(log).back(), HasSubstr("unknown switch \"/ZipStart:quiet\""));
}

// On a virtual display (see progress_test.cpp): the help is a message box a user reads.
TEST(Help, ShowsTheSwitchesInAMessageBoxAndExitsWithZero) {
  std::wstring text;
  const Outcome outcome = runLauncherWhile(
      {}, {},
      [&text](HANDLE launcher) {
        const HWND box = waitForWindow(launcher, L"#32770", kWindowLimit);
        ASSERT_NE(box, nullptr) << "no message box appeared";
        EXPECT_EQ(textOf(box), L"Setup options");
        for (const HWND child : childrenOf(box)) text += textOf(child) + L"\n";
        saveScreenshot(box, caseFolder() / "help.bmp");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      },
      L"/zipstart:help");
  EXPECT_EQ(outcome.exitCode, 0u);
  for (const wchar_t* spelled : {L"/zipstart:extract=FOLDER", L"/zipstart:check", L"/zipstart:log=FILE",
                                 L"/zipstart:temp=FOLDER", L"/zipstart:help"})
    EXPECT_NE(text.find(spelled), std::wstring::npos) << spelled;
  EXPECT_THAT(outcome.leftovers, IsEmpty());
}

}  // namespace
}  // namespace e2e
