/*
 * Puts tables of command lines through the launcher's parser and compares what comes out, from the
 * end of the program's name to the switches the launcher keeps for itself. The first two tests
 * call argumentsBegin and splitArguments on their own. The last two give whole lines to
 * readLauncherCommand, first lines it must follow and then lines it must refuse. No state is
 * shared between rows, and each failure message carries its row's input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/command_line/launcher_command.h"
#include "launcher/command_line/windows_arguments.h"

namespace {

using zipstart::LauncherMode;

// The result is an index into the whole line, past the name and the blanks behind it, while blanks
// further on stay. In the row with tabs the name takes 9 characters and three blanks follow, so
// the index is 12 and the rest keeps its double and trailing blanks.
TEST(CommandLine, TheProgramsNameEndsWhereTheRuntimeEndsIt) {
  struct Row {
    std::wstring commandLine;
    std::wstring rest;
  };
  const Row rows[] = {
      {L"\"C:\\My Setups\\setup.exe\" /S", L"/S"},
      {L"C:\\Setups\\setup.exe /S", L"/S"},
      {L"setup.exe\t \t/S  /qn ", L"/S  /qn "},
      {L"\"C:\\a b\"\\setup.exe /S", L"/S"},  // quotes only group in a name
      {L"\"C:\\a\\\" /S", L"/S"},             // no backslash escapes the quote that ends it
      {L"\"C:\\x.exe\"", L""},
      {L"setup.exe", L""},
      {L"", L""},
  };
  // substr throws when the index lies beyond the end, so the rows without arguments also demand an
  // index no greater than the length, which is 0 for the empty line.
  for (const Row& row : rows)
    EXPECT_EQ(row.commandLine.substr(zipstart::argumentsBegin(row.commandLine)), row.rest) << row.commandLine;
}

TEST(CommandLine, ArgumentsAreReadAsTheRuntimeReadsThem) {
  struct Row {
    std::wstring text;
    std::vector<std::wstring> values;
  };
  // In the third row \" gives a plain quote, then two backslashes before a quote give one
  // backslash and the quote opens a group, so the blank in "b c" does not split: one argument,
  // "a\b c with its leading quote.
  const Row rows[] = {
      {L"a  b\tc", {L"a", L"b", L"c"}},
      {L"\"two words\" x\"y z\"", {L"two words", L"xy z"}},
      {L"\\\"a\\\\\"b c\"", {L"\"a\\b c"}},                          // 2n+1 and 2n backslashes before a quote
      {L"C:\\dir\\ \"C:\\dir\\\\\"", {L"C:\\dir\\", L"C:\\dir\\"}},  // backslashes before no quote stay
      {L"\"a\"\"b\" c", {L"a\"b", L"c"}},                            // a doubled quote inside quotes
      {L"\"open to the end", {L"open to the end"}},
      {L"/D=\"C:\\Program Files\\App\" /S", {L"/D=C:\\Program Files\\App", L"/S"}},
  };
  for (const Row& row : rows) {
    std::vector<std::wstring> values;
    for (const zipstart::ArgumentSpan& argument : zipstart::splitArguments(row.text)) values.push_back(argument.value);
    EXPECT_EQ(values, row.values) << row.text;
  }
}

// A switch leaves together with the blanks behind it, and those before it stay: "/q
// /zipstart:temp=D:\Work" leaves "/q " with its blank. The rest is compared as typed text, since
// rebuilding it from decoded values would lose quotes and double blanks.
TEST(CommandLine, SwitchesAreTakenOutAndEverythingElseIsPassedOnAsTyped) {
  struct Row {
    std::wstring arguments;  // after "setup.exe "
    LauncherMode mode;
    std::wstring passedOn;
    // Empty stands for a switch that was not given. It cannot be confused with an empty value, as
    // the next test has "/zipstart:temp=" refused.
    std::wstring extractFolder, logFile, workBase;
  };
  // Switch names match in either case, and the quotes may enclose the value or the whole switch.
  // Only an argument that begins with /zipstart: counts: inside /D="x /zipstart:check" the text
  // belongs to another argument and is passed on.
  const Row rows[] = {
      {L"", LauncherMode::kRun, L"", L"", L"", L""},
      {L"/qn  INSTALLDIR=\"C:\\A B\\\" \"100% \u00dc\" %TEMP% ^& x ", LauncherMode::kRun,
       L"/qn  INSTALLDIR=\"C:\\A B\\\" \"100% \u00dc\" %TEMP% ^& x ", L"", L"", L""},
      {L"/S /zipstart:log=C:\\l.txt /D=C:\\x", LauncherMode::kRun, L"/S /D=C:\\x", L"", L"C:\\l.txt", L""},
      {L"/ZipStart:Extract=\"C:\\My Folder\"", LauncherMode::kExtract, L"", L"C:\\My Folder", L"", L""},
      {L"\"/zipstart:extract=C:\\My Folder\" /zipstart:LOG=x.log", LauncherMode::kExtract, L"", L"C:\\My Folder",
       L"x.log", L""},
      {L"/zipstart:check", LauncherMode::kCheck, L"", L"", L"", L""},
      {L"/zipstart:help", LauncherMode::kHelp, L"", L"", L"", L""},
      {L"/q /zipstart:temp=D:\\Work", LauncherMode::kRun, L"/q ", L"", L"", L"D:\\Work"},
      {L"/D=\"x /zipstart:check\"", LauncherMode::kRun, L"/D=\"x /zipstart:check\"", L"", L"", L""},
      {L"zipstart:check -zipstart:check", LauncherMode::kRun, L"zipstart:check -zipstart:check", L"", L"", L""},
  };
  for (const Row& row : rows) {
    const zipstart::LauncherCommand command = zipstart::readLauncherCommand(L"\"C:\\a b\\setup.exe\" " + row.arguments);
    EXPECT_EQ(command.refusal, "") << row.arguments;
    EXPECT_EQ(command.mode, row.mode) << row.arguments;
    EXPECT_EQ(command.passedOn, row.passedOn) << row.arguments;
    EXPECT_EQ(command.extractFolder, row.extractFolder) << row.arguments;
    EXPECT_EQ(command.logFile, row.logFile) << row.arguments;
    EXPECT_EQ(command.workBase, row.workBase) << row.arguments;
  }
}

// A refusal quotes the switch as typed, and repeats are found whatever their case: after temp=a it
// is TEMP=b that gets named.
TEST(CommandLine, SwitchesThatCannotBeFollowedAreRefusedAndRunNothing) {
  struct Row {
    std::wstring arguments;
    std::string refusal;
  };
  const Row rows[] = {
      {L"/qn /zipstart:extrakt=C:\\x", "unknown switch \"/zipstart:extrakt=C:\\x\""},
      {L"/zipstart:", "unknown switch \"/zipstart:\""},
      {L"/zipstart:extract", "the switch \"/zipstart:extract\" needs a value: /zipstart:extract=..."},
      {L"/zipstart:temp=", "the switch \"/zipstart:temp=\" needs a value: /zipstart:temp=..."},
      {L"/zipstart:check=yes", "the switch \"/zipstart:check=yes\" takes no value"},
      {L"/zipstart:temp=a /zipstart:TEMP=b", "the switch \"/zipstart:TEMP=b\" is given twice"},
      {L"/zipstart:check /zipstart:extract=x", "extract, check and help are switches of their own: give one of them"},
      {L"/zipstart:temp=x /zipstart:help", "the switch temp applies to a run, not to extract, check or help"},
  };
  for (const Row& row : rows) {
    // The log switch stands before the faulty part in each row, so its value must outlast the
    // refusal.
    const zipstart::LauncherCommand command =
        zipstart::readLauncherCommand(L"setup.exe /zipstart:log=kept.log " + row.arguments);
    EXPECT_EQ(command.refusal, row.refusal) << row.arguments;
    // The mode is kRun even where the row asks for check, extract or help, so a caller has to look
    // at refusal before mode, or a refused line would pass for an ordinary run.
    EXPECT_EQ(command.mode, LauncherMode::kRun) << row.arguments;
    EXPECT_EQ(command.logFile, L"kept.log") << row.arguments << ": the reason goes to the log it names";
  }
}

}  // namespace
