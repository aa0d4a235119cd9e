/*
 * Pins down how a packed target name and its arguments become a process start, and which paths the
 * launcher joins, refuses or takes as lying inside a folder. The start tests look up a kind by the
 * target's name and hand it to startCommand with the system folder, the working directory, the
 * target and the arguments. They then compare the results with strings written out in full. The
 * remaining tests feed tables of names to entryPath, whyNotStartable and liesInside. The path
 * constants are shared and build on one another, so their order of definition matters.
 */
#include <gtest/gtest.h>

#include <boost/filesystem/path.hpp>
#include <string>

#include "launcher/names/entry_path.h"
#include "launcher/names/inside_folder.h"
#include "launcher/names/path_forms.h"
#include "launcher/target/target.h"
#include "launcher/target/target_kind.h"

namespace {

using namespace std::string_literals;

const std::wstring kSystem = L"C:\\Windows\\System32";
const std::wstring kWork = L"C:\\Temp dir\\ab12";   // as Windows takes it in plain form
// Initialized after kWork because it copies it: dynamic initialization inside one source file runs
// from top to bottom.
const std::wstring kSeamWork = L"\\\\?\\" + kWork;  // as the seam gives it

// The target and arguments are std::string, not char pointers, so that a row can hold NUL bytes.
// The expected strings are wide because startCommand turns the packed bytes into UTF-16.
struct CommandCase {
  const char* label;
  std::string target;
  std::string arguments;
  std::wstring program;
  std::wstring commandLine;
};

// Needs no set-up of its own. It lets the Direct and Wrapped tables below run through the same
// test body.
class StartCommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(StartCommandTest, StartsEachKindTheWayWindowsWould) {
  const CommandCase& row = GetParam();
  const zipstart::TargetKind* kind = zipstart::findTargetKind(row.target);
  // No kind yields null, so this has to be an ASSERT: the next statement dereferences the pointer.
  ASSERT_NE(kind, nullptr) << row.label;
  const zipstart::StartCommand command = zipstart::startCommand(*kind, kSystem, kSeamWork, row.target, row.arguments);
  EXPECT_EQ(command.program, row.program) << row.label;
  EXPECT_EQ(command.commandLine, row.commandLine) << row.label;
  EXPECT_EQ(command.currentDirectory, kWork) << row.label;
}

// These expected programs are assembled from kWork and kSystem and so have to stay below them.
const std::wstring kSetup = kWork + L"\\setup.exe";
const std::wstring kCmd = kSystem + L"\\cmd.exe";
const std::wstring kMsiexec = kSystem + L"\\msiexec.exe";

// Targets that are started themselves: the program is the working directory joined with the name,
// and the command line is that path in quotes, then a space and the arguments if there are any.
// Bytes that are not UTF-8 vanish: x, C3, A, y gives "xy", because the lead byte takes the ASCII
// letter with it. If every byte vanishes, the space still remains, since the packed arguments were
// not empty. A NUL is kept here, and the s suffix keeps it in the literals. Some literals are
// split because a hex escape would otherwise swallow the letter after it.
INSTANTIATE_TEST_SUITE_P(
    Direct, StartCommandTest,
    testing::Values(
        CommandCase{"no arguments", "setup.exe", "", kSetup, L"\"" + kSetup + L"\""},
        CommandCase{"arguments verbatim", "setup.exe", "/S /D=C:\\Program Files\\App", kSetup,
                    L"\"" + kSetup + L"\" /S /D=C:\\Program Files\\App"},
        CommandCase{"forward slashes kept", "sub/my setup.COM", "", kWork + L"\\sub/my setup.COM",
                    L"\"" + kWork + L"\\sub/my setup.COM\""},
        CommandCase{"leading separator joins without another", "\\sub\\s.exe", "", kWork + L"\\sub\\s.exe",
                    L"\"" + kWork + L"\\sub\\s.exe\""},
        CommandCase{"lead byte with ASCII letter dropped", "setup.exe",
                    "x\xC3"
                    "Ay",
                    kSetup, L"\"" + kSetup + L"\" xy"},
        CommandCase{"every byte dropped keeps the space", "setup.exe", "\xFF\xFE\x80", kSetup, L"\"" + kSetup + L"\" "},
        CommandCase{"overlong and surrogate dropped", "setup.exe",
                    "a\xC0\xAF"
                    "b\xED\xA0\x80"
                    "c",
                    kSetup, L"\"" + kSetup + L"\" abc"},
        CommandCase{"single NUL byte", "setup.exe", "\0"s, kSetup, L"\"" + kSetup + L"\" \0"s},
        CommandCase{"NUL kept inside", "setup.exe", "a\0b"s, kSetup, L"\"" + kSetup + L"\" a\0b"s},
        CommandCase{"beyond U+FFFF as surrogate pair", "setup.exe", "\xF0\x9F\x98\x80", kSetup,
                    L"\"" + kSetup + L"\" \xD83D\xDE00"},
        CommandCase{"UTF-8 text", "s\xC3\xA9tup.exe",
                    "/name=Gr\xC3\xBC\xC3\x9F"
                    "e",
                    kWork + L"\\s\u00E9tup.exe", L"\"" + kWork + L"\\s\u00E9tup.exe\" /name=Gr\u00FC\u00DFe"}));

INSTANTIATE_TEST_SUITE_P(
    Wrapped, StartCommandTest,
    testing::Values(
        CommandCase{"script, no arguments", "install.cmd", "", kCmd, L"\"" + kCmd + L"\" /d /c \"\".\\install.cmd\"\""},
        CommandCase{"script in a folder, quoted arguments", "sub/Install (x86) & more.BAT", "/q \"C:\\a b\"", kCmd,
                    L"\"" + kCmd + L"\" /d /c \"\".\\sub\\Install (x86) & more.BAT\" /q \"C:\\a b\"\""},
        CommandCase{"script after a leading separator", "\\install.cmd", "a", kCmd,
                    L"\"" + kCmd + L"\" /d /c \"\".\\install.cmd\" a\""},
        CommandCase{"script, arguments end at a NUL", "install.cmd", "a\0b"s, kCmd,
                    L"\"" + kCmd + L"\" /d /c \"\".\\install.cmd\" a\""},
        CommandCase{"package", "product.msi", "/qn INSTALLDIR=\"C:\\My App\"", kMsiexec,
                    L"\"" + kMsiexec + L"\" /i \"" + kWork + L"\\product.msi\" /qn INSTALLDIR=\"C:\\My App\""},
        CommandCase{"package, single NUL for none", "sub/Product.MSI", "\0"s, kMsiexec,
                    L"\"" + kMsiexec + L"\" /i \"" + kWork + L"\\sub/Product.MSI\""},
        CommandCase{"patch", "fix.msp", "/qn", kMsiexec, L"\"" + kMsiexec + L"\" /p \"" + kWork + L"\\fix.msp\" /qn"}));

TEST(StartCommandPassedOn, FollowsThePackedArgumentsForEveryKind) {
  // Holds quotes, a percent sign and a letter beyond ASCII, each of which must reach the command
  // line unchanged.
  const std::wstring passedOn = L"/l*v \"C:\\a b\\x.log\" P=\"100% \u00dc\"";
  struct Row {
    std::string target;
    std::string arguments;
    std::wstring commandLine;
  };
  // One space separates the parts, and empty packed arguments do not add a second one. For the
  // script, the packed arguments are cut at their NUL before the passed-on ones are added, so
  // "/q", NUL, "cut" leaves "/q " and then the passed-on text. The outer closing quote comes after
  // both.
  const Row rows[] = {
      {"setup.exe", "/S", L"\"" + kSetup + L"\" /S " + passedOn},
      {"setup.exe", "", L"\"" + kSetup + L"\" " + passedOn},
      {"install.cmd", "/q\0cut"s, L"\"" + kCmd + L"\" /d /c \"\".\\install.cmd\" /q " + passedOn + L"\""},
      {"product.msi", "/qn", L"\"" + kMsiexec + L"\" /i \"" + kWork + L"\\product.msi\" /qn " + passedOn},
  };
  for (const Row& row : rows) {
    const zipstart::StartCommand command = zipstart::startCommand(*zipstart::findTargetKind(row.target), kSystem,
                                                                  kSeamWork, row.target, row.arguments, passedOn);
    EXPECT_EQ(command.commandLine, row.commandLine) << row.target;
  }
}

// Past the plain form's limit only the extended form names a file whole, and only with '\\' between
// names and no "." among them; the current directory stays plain while it can.
TEST(StartCommandPaths, PlainWhereTheyFitExtendedBeyond) {
  // Three such names below the 16 units of kWork make a path of 329 units with "setup.exe", well
  // past what the plain form can carry. The narrow twin builds the targets, this one the expected
  // paths.
  const std::wstring deep(100, L'd');
  const std::string deepName(100, 'd');
  // The plain form of a share is not just the path without its prefix: \\?\UNC\server becomes
  // \\server.
  const std::wstring shareWork = L"\\\\?\\UNC\\server\\share\\t\\ab12";
  // A working directory one unit too long to be a current directory.
  const std::wstring longWork = L"\\\\?\\C:\\" + std::wstring(zipstart::kCurrentDirectoryLimit - 2, L'w');
  // Targets whose plain path is exactly as long as allowed, and one unit longer.
  const std::string fits(zipstart::kPlainPathLimit - kWork.size() - 1 - 4, 'f');
  // The 16 units of kWork, one separator and the 4 of ".exe" leave the limit minus 21 for the
  // name, so a single further letter is enough to call for the extended form.
  const std::string over = fits + "o";
  struct Row {
    const char* label;
    std::wstring workDir;
    std::string target;
    std::wstring program;
    std::wstring commandLine;
    std::wstring currentDirectory;
  };
  // Program and current directory choose their form separately: a deep program is extended while
  // its current directory stays plain. A deep script keeps its relative name, so its depth does
  // not change how it is named. In the last row "C:\" and the limit minus 2 letters make the plain
  // form one unit too long, so both results stay extended.
  const Row rows[] = {
      {"deep program, components joined by '\\', \".\" and doubled separators dropped", kSeamWork,
       "./" + deepName + "/./" + deepName + "//" + deepName + "/setup.exe",
       kSeamWork + L"\\" + deep + L"\\" + deep + L"\\" + deep + L"\\setup.exe",
       L"\"" + kSeamWork + L"\\" + deep + L"\\" + deep + L"\\" + deep + L"\\setup.exe\"", kWork},
      {"plain path at the limit", kSeamWork, fits + ".exe",
       kWork + L"\\" + std::wstring(fits.begin(), fits.end()) + L".exe",
       L"\"" + kWork + L"\\" + std::wstring(fits.begin(), fits.end()) + L".exe\"", kWork},
      {"one unit past the limit", kSeamWork, over + ".exe",
       kSeamWork + L"\\" + std::wstring(over.begin(), over.end()) + L".exe",
       L"\"" + kSeamWork + L"\\" + std::wstring(over.begin(), over.end()) + L".exe\"", kWork},
      {"deep package", kSeamWork, deepName + "/" + deepName + "/" + deepName + "/p.msi", kSystem + L"\\msiexec.exe",
       L"\"" + kSystem + L"\\msiexec.exe\" /i \"" + kSeamWork + L"\\" + deep + L"\\" + deep + L"\\" + deep +
           L"\\p.msi\"",
       kWork},
      {"deep script, named from the current directory", kSeamWork,
       deepName + "/" + deepName + "/" + deepName + "/s.cmd", kSystem + L"\\cmd.exe",
       L"\"" + kSystem + L"\\cmd.exe\" /d /c \"\".\\" + deep + L"\\" + deep + L"\\" + deep + L"\\s.cmd\"\"", kWork},
      {"share", shareWork, "setup.exe", L"\\\\server\\share\\t\\ab12\\setup.exe",
       L"\"\\\\server\\share\\t\\ab12\\setup.exe\"", L"\\\\server\\share\\t\\ab12"},
      {"working directory too long to be a current directory", longWork, "setup.exe", longWork + L"\\setup.exe",
       L"\"" + longWork + L"\\setup.exe\"", longWork},
  };
  for (const Row& row : rows) {
    const zipstart::StartCommand command =
        zipstart::startCommand(*zipstart::findTargetKind(row.target), kSystem, row.workDir, row.target, "");
    EXPECT_EQ(command.program, row.program) << row.label;
    EXPECT_EQ(command.commandLine, row.commandLine) << row.label;
    EXPECT_EQ(command.currentDirectory, row.currentDirectory) << row.label;
  }
}

// The working directory comes in extended-length form, where Windows resolves nothing: every entry
// must land below it with '\\' between names and no "." among them, whatever separators its name
// uses.
TEST(EntryPath, JoinsBelowAnExtendedLengthWorkDirWithBackslashesOnly) {
  const std::wstring workDir = L"\\\\?\\C:\\Temp\\ab12";
  struct Row {
    std::string name;
    std::wstring joined;
  };
  // Both separators can occur in one name, as in "sub\deeper/x.txt". A trailing separator marks a
  // directory and is dropped, and "./" names the working directory itself, so nothing may be added
  // to it.
  const Row rows[] = {
      {"setup.exe", workDir + L"\\setup.exe"},
      {"./setup.exe", workDir + L"\\setup.exe"},
      {".\\setup.exe", workDir + L"\\setup.exe"},
      {"a/./b/c.txt", workDir + L"\\a\\b\\c.txt"},
      {"sub\\deeper/x.txt", workDir + L"\\sub\\deeper\\x.txt"},
      {"./docs/", workDir + L"\\docs"},
      {"fonts/", workDir + L"\\fonts"},
      {"./", workDir},
  };
  // Compares the text, not the paths: path equality goes element by element and would let a
  // forward slash pass for a backslash.
  for (const Row& row : rows)
    EXPECT_EQ((boost::filesystem::path(workDir) / zipstart::entryPath(row.name)).wstring(), row.joined) << row.name;
}

TEST(TargetKind, RefusesWhatTheLauncherCannotStartSafely) {
  struct Row {
    const char* target;
    const char* reasonPart;  // null: startable
  };
  // Only the last extension of the last component counts, in any letter case, and both slashes
  // separate components: "setup.exe/readme" is judged as "readme". A trailing space makes a
  // different extension. A percent or exclamation mark is refused in script names only, since cmd
  // may expand them, so "100%.cmd" is refused and "100%.exe" is not.
  const Row rows[] = {
      {"setup.exe", nullptr},
      {"SETUP.Exe", nullptr},
      {"dir.with.dots/run.cmd", nullptr},
      {"a & b (x86)^.bat", nullptr},
      {"readme.txt", "is not a kind of program the launcher can start (.exe, .com, .bat, .cmd, .msi, .msp)"},
      {"setup", "is not a kind"},
      {"setup.exe.txt", "is not a kind"},
      {"setup.exe/readme", "is not a kind"},
      {"setup.exe ", "is not a kind"},
      {"tools.exe\\run", "is not a kind"},
      {"100%.cmd", "holds % or !"},
      {"go!.bat", "holds % or !"},
      {"100%.exe", nullptr},
  };
  for (const Row& row : rows) {
    const std::string reason = zipstart::whyNotStartable(row.target);
    // An empty reason means startable. Otherwise a part of the message is enough, and the
    // readme.txt row pins the full list of extensions once.
    if (row.reasonPart == nullptr)
      EXPECT_EQ(reason, "") << row.target;
    else
      EXPECT_NE(reason.find(row.reasonPart), std::string::npos) << row.target << ": " << reason;
  }
}

TEST(InsideFolder, ComparesAsWindowsComparesNames) {
  struct Row {
    const wchar_t* file;
    const wchar_t* folder;
    bool inside;
  };
  const Row rows[] = {
      {L"C:\\Temp\\ab12\\second.exe", L"C:\\Temp\\ab12", true},
      {L"C:\\Temp\\ab12\\sub\\deeper\\second.exe", L"C:\\Temp\\ab12\\", true},
      {L"c:\\temp\\AB12\\Second.exe", L"C:\\Temp\\ab12", true},
      {L"C:\\Temp\\\u00C4\u03A9\\s.exe", L"C:\\Temp\\\u00E4\u03C9", true},
      {L"C:/Temp/ab12/s.exe", L"C:\\Temp\\ab12", true},
      {L"\\\\?\\C:\\Temp\\ab12\\s.exe", L"C:\\Temp\\ab12", true},
      {L"C:\\Temp\\ab12\\s.exe", L"\\\\?\\C:\\Temp\\ab12", true},
      {L"\\\\?\\UNC\\server\\share\\ab12\\s.exe", L"\\\\server\\share\\ab12", true},
      {L"C:\\Temp\\ab12", L"C:\\Temp\\ab12", false},
      {L"C:\\Temp\\ab123\\s.exe", L"C:\\Temp\\ab12", false},
      {L"C:\\Temp\\s.exe", L"C:\\Temp\\ab12", false},
      {L"C:\\Windows\\System32\\msiexec.exe", L"C:\\Temp\\ab12", false},
      {L"C:\\Temp\\ab12\\s.exe", L"", false},
  };
  for (const Row& row : rows) EXPECT_EQ(zipstart::liesInside(row.file, row.folder), row.inside) << row.file;
}

}  // namespace
