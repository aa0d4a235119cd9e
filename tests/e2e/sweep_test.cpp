// Runs killed while their setup ran: a later run in the same temporary directory removes what they
// left once nothing of theirs runs any more, and nothing else.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include "launcher_case.h"

namespace e2e {
namespace {

// What the case folder's temporary directory holds besides the runs: a directory and a file named
// like a working directory, and a directory with a marker that a launcher would not write.
void plantLookalikes(const fs::path& temp) {
  fs::create_directories(temp / "aaaa-bbbb-cccc-dddd");
  fs::ofstream(temp / "aaaa-bbbb-cccc-dddd" / "keep.txt") << "planted";
  fs::ofstream(temp / "1234-5678-9abc-def0") << "planted";
  fs::create_directories(temp / "0000-0000-0000-0000");
  fs::ofstream(temp / "0000-0000-0000-0000.zipstart-run") << "planted";
}

const std::vector<std::string> kLookalikes = {"0000-0000-0000-0000.zipstart-run", "0000-0000-0000-0000/",
                                              "1234-5678-9abc-def0", "aaaa-bbbb-cccc-dddd/",
                                              "aaaa-bbbb-cccc-dddd/keep.txt"};

// Waits up to a minute for the probe's report, as the sign that the run's setup is running.
std::string awaitReport(const fs::path& report) {
  for (int i = 0; i < 600 && !fs::exists(report); ++i) Sleep(100);
  Sleep(200);  // the probe writes its report in one piece, but the file appears before it
  return fs::exists(report) ? harness::readFile(report) : std::string();
}

// Ends the programs the report names, the probe and what it started, and waits for them.
void endProgramsOf(const std::string& report) {
  for (const char* key : {"process-id", "started-process-id"}) {
    const std::string id = reportValue(report, key);
    if (id.empty()) continue;
    const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(id)));
    if (process == nullptr) continue;
    TerminateProcess(process, 0);
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
  }
}

struct KilledRun {
  const char* label;
  const char* archive;
  harness::Environment environment;  // what keeps the killed run's setup running
};

TEST(Sweep, RemovesAKilledRunsDirectoryOnlyOnceNothingOfItRuns) {
  const KilledRun runs[] = {
      {"the target still runs", "basic.zip", {{L"ZIPSTART_PROBE_WAIT_MS", L"120000"}}},
      {"a program of the payload it handed over to still runs",
       "handover.zip",
       {{L"ZIPSTART_PROBE_START", L"second.exe --sleep 120000"}}},
  };
  for (const KilledRun& run : runs) {
    const fs::path folder = caseFolder() / run.label;
    const fs::path temp = folder / "temp";
    const fs::path report = folder / "report.txt";
    fs::remove_all(folder);
    fs::create_directories(temp);
    plantLookalikes(temp);
    const fs::path launcher = folder / "launcher.exe";
    harness::stampLauncher(harness::buildProduct("launcher"), launcher, payload(run.archive, "setup.exe"));
    harness::Environment environment = run.environment;
    environment.emplace(L"TEMP", temp.wstring());
    environment.emplace(L"TMP", temp.wstring());
    environment.emplace(L"ZIPSTART_PROBE_REPORT", report.wstring());

    const HANDLE killed = harness::start(launcher, L"", environment);
    const std::string killedReport = awaitReport(report);
    ASSERT_FALSE(killedReport.empty()) << run.label;
    TerminateProcess(killed, 1);
    harness::waitForExit(killed);
    const std::vector<std::string> remains = harness::listTree(temp);

    harness::Environment later = {{L"TEMP", temp.wstring()}, {L"TMP", temp.wstring()}};
    EXPECT_EQ(harness::runAndWait(launcher, L"", later), 0u) << run.label;
    EXPECT_EQ(harness::listTree(temp), remains) << run.label << ": a live run's directory was touched";

    endProgramsOf(killedReport);
    EXPECT_EQ(harness::runAndWait(launcher, L"", later), 0u) << run.label;
    EXPECT_EQ(harness::listTree(temp), kLookalikes) << run.label;
  }
}

// Thousands of names planted to use the sweep's budget up, and markers forged by the hundred (named
// as a launcher names them, with the wrong text) beside a killed run's remains: these are still
// swept, and the plants left alone.
TEST(Sweep, ARealLeftoverBesidePlantedNamesIsStillSwept) {
  constexpr int kJunk = 8192;
  constexpr int kForged = 100;
  const fs::path folder = caseFolder();
  const fs::path temp = folder / "temp";
  const fs::path report = folder / "report.txt";
  fs::remove_all(folder);
  fs::create_directories(temp);
  const fs::path launcher = folder / "launcher.exe";
  harness::stampLauncher(harness::buildProduct("launcher"), launcher, payload("basic.zip", "setup.exe"));
  const harness::Environment later = {{L"TEMP", temp.wstring()}, {L"TMP", temp.wstring()}};
  harness::Environment environment = later;
  environment.emplace(L"ZIPSTART_PROBE_WAIT_MS", L"120000");
  environment.emplace(L"ZIPSTART_PROBE_REPORT", report.wstring());
  const HANDLE killed = harness::start(launcher, L"", environment);
  const std::string killedReport = awaitReport(report);
  ASSERT_FALSE(killedReport.empty());
  TerminateProcess(killed, 1);
  harness::waitForExit(killed);
  endProgramsOf(killedReport);
  const std::vector<std::string> remains = harness::listTree(temp);
  ASSERT_FALSE(remains.empty());

  char name[64];
  for (int i = 0; i < kJunk; ++i) {
    std::snprintf(name, sizeof name, "junk-%05d.zipstart-run", i);
    fs::ofstream(temp / name) << "planted";
  }
  for (int i = 0; i < kForged; ++i) {
    std::snprintf(name, sizeof name, "0000-0000-0000-%04x.zipstart-run", i);
    fs::ofstream(temp / name) << "planted";
  }
  const std::vector<std::string> planted = harness::listTree(temp);

  EXPECT_EQ(harness::runAndWait(launcher, L"", later), 0u);
  std::vector<std::string> expected;
  std::set_difference(planted.begin(), planted.end(), remains.begin(), remains.end(), std::back_inserter(expected));
  EXPECT_EQ(harness::listTree(temp), expected);
}

}  // namespace
}  // namespace e2e
