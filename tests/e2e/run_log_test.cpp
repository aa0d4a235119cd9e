// What the real launcher tells an administrator: the log named by ZIPSTART_LOG, and the reason
// for a failure on the debugger output.
#include <gmock/gmock.h>

#include <boost/filesystem/operations.hpp>

#include "launcher_case.h"
#include "run_log_lines.h"

namespace e2e {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

TEST(RunLog, EachFailureClassIsNamedInTheLastLine) {
  const auto full = payload("basic.zip", "setup.exe");
  struct Row {
    const char* label;
    std::vector<harness::Resource> resources;
    std::string start;     // of the last line, without the local time
    std::string fragment;  // somewhere in it
  };
  const Row rows[] = {
      {"payload resource missing", {full[0], full[2]}, "failed: loading the payload (", "loading resource 501 (error "},
      {"archive damaged", payload("zip-slip.zip", "setup.exe"), "failed: checking the archive (",
       "entry \"../evil.txt\""},
      {"not an archive", payloadOf(std::string(4096, 'x'), "setup.exe"), "failed: checking the archive (", ""},
      {"target not in the tree", payload("basic.zip", "missing.exe"), "failed: finding the target (",
       "the target \"missing.exe\" is not in the extracted tree"},
      {"target cannot start", payload("not-a-program.zip", "setup.exe"), "failed: running the target (",
       "starting the target \""},
  };
  for (const Row& row : rows) {
    const fs::path log = emptyLog(caseFolder() / "log.txt");
    const Outcome outcome = runLauncher(row.resources, {{L"ZIPSTART_LOG", log.wstring()}});
    EXPECT_EQ(outcome.exitCode, 1u) << row.label;
    EXPECT_THAT(outcome.leftovers, IsEmpty()) << row.label;
    const std::string last = logLines(log).back();
    EXPECT_THAT(last, StartsWith(row.start)) << row.label;
    EXPECT_THAT(last, HasSubstr(row.fragment)) << row.label;
  }
}

TEST(RunLog, ASuccessfulRunLogsItsDirectoryCommandLineAndExitCode) {
  const fs::path log = emptyLog(caseFolder() / "log.txt");
  const Outcome outcome = runLauncher(payload("basic.zip", "setup.exe", "/S"),
                                      {{L"ZIPSTART_LOG", log.wstring()}, {L"ZIPSTART_PROBE_EXIT", L"3010"}});
  ASSERT_EQ(outcome.exitCode, 3010u);
  const std::string workDir = reportValue(outcome.report, "current-directory");
  const std::vector<std::string> lines = logLines(log);
  EXPECT_THAT(lines, testing::Contains("working directory: \"" + workDir + "\""));
  EXPECT_THAT(lines, testing::Contains("command line: \"\"\"" + workDir + "\\setup.exe\"\" /S\""));
  EXPECT_THAT(lines, testing::Contains(StartsWith("step: extracting (")));
  EXPECT_THAT(lines, testing::Contains(StartsWith("step: running the target (")));
  EXPECT_THAT(lines, testing::Contains("exit code: 3010"));
  EXPECT_THAT(lines.back(), StartsWith("step: removing the working directory ("));
  EXPECT_THAT(outcome.leftovers, IsEmpty());
}

TEST(RunLog, ALogInAMissingFolderChangesNothingAndCreatesNothing) {
  const fs::path log = caseFolder() / "missing" / "log.txt";
  struct Row {
    const char* label;
    std::vector<harness::Resource> resources;
    std::uint32_t exitCode;
  };
  const Row rows[] = {{"success", payload("basic.zip", "setup.exe"), 0},
                      {"failure", payload("basic.zip", "missing.exe"), 1}};
  for (const Row& row : rows) {
    const Outcome outcome = runLauncher(row.resources, {{L"ZIPSTART_LOG", log.wstring()}});
    EXPECT_EQ(outcome.exitCode, row.exitCode) << row.label;
    EXPECT_THAT(outcome.leftovers, IsEmpty()) << row.label;
    EXPECT_EQ(outcome.caseFolder, untouchedCaseFolder(row.exitCode == 0)) << row.label;
  }
}

// Names of what is no plain file: the run goes on as without a log, and a pipe whose server never
// reads is not even connected to (a write to it would block the run for good).
TEST(RunLog, ALogNamingAPipeADeviceOrADirectoryIsRefusedAndTheRunGoesOn) {
  const std::wstring pipeName = L"\\\\.\\pipe\\zipstart-log-" + std::to_wstring(GetCurrentProcessId());
  const HANDLE pipe = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                       PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  const fs::path folder = caseFolder() / "logs";
  fs::create_directories(folder);
  const std::wstring refused[] = {pipeName,   L"//./pipe/zipstart-log-" + std::to_wstring(GetCurrentProcessId()),
                                  L"NUL",     L"COM1",
                                  L"CONOUT$", folder.wstring()};
  for (const std::wstring& log : refused) {
    const Outcome outcome =
        runLauncher(payload("basic.zip", "setup.exe"), {{L"ZIPSTART_LOG", log}, {L"ZIPSTART_PROBE_EXIT", L"3010"}});
    EXPECT_EQ(outcome.exitCode, 3010u) << testing::PrintToString(log);
    EXPECT_THAT(outcome.leftovers, IsEmpty()) << testing::PrintToString(log);
  }
  EXPECT_TRUE(fs::is_empty(folder));

  OVERLAPPED overlapped = {};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(ConnectNamedPipe(pipe, &overlapped));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING)) << "a client connected to the pipe";
  CancelIo(pipe);
  CloseHandle(overlapped.hEvent);
  CloseHandle(pipe);
}

}  // namespace
}  // namespace e2e
