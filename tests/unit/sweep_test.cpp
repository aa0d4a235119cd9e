#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <boost/filesystem/operations.hpp>

#include "fake_system.h"
#include "launcher/work_dir/sweep.h"
#include "launcher/work_dir/work_dir.h"
#include "scratch_dir.h"

namespace fs = boost::filesystem;

namespace {

struct Remains {
  const char* name;
  bool directory;          // a directory of that name, with a file two levels down
  const char* markerText;  // its marker's content; none when null
  bool alive;              // the system takes its run for alive
  bool swept;              // what the sweep must do with both
};

// What killed runs leave and what merely looks like it, side by side in one temporary directory
// with the sweeping run's own: only dead runs' remains go, each with its marker.
TEST(SweepTest, RemovesOnlyTheRemainsOfDeadRuns) {
  const std::string marker = zipstart::kRunMarkerText;
  const Remains cases[] = {
      {"0123-4567-89ab-cdef", true, marker.c_str(), false, true},
      {"1111-2222-3333-4444", false, marker.c_str(), false, true},  // killed before its directory
      {"5555-6666-7777-8888", true, marker.c_str(), true, false},
      {"9999-aaaa-bbbb-cccc", true, nullptr, false, false},  // no marker: not a launcher's
      {"dddd-eeee-ffff-0000", true, "something else\n", false, false},
      {"setup", true, marker.c_str(), false, false},  // not a drawn name
      {"0000-1111-2222-333G", true, marker.c_str(), false, false},
  };
  const ScratchDir temp = scratchForThisTest();
  FakeSystem system;
  system.tempDir = temp.path();
  for (const Remains& remains : cases) {
    const fs::path dir = temp.path() / remains.name;
    if (remains.directory) {
      fs::create_directories(dir / "sub");
      writeText(dir / "sub" / "setup.dll", "x");
    }
    if (remains.markerText) writeText(zipstart::runMarkerOf(dir), remains.markerText);
    if (remains.alive) system.aliveWorkDirs.insert(dir);
  }
  writeText(temp.path() / "aaaa-aaaa-aaaa-aaaa", "a file named like a working directory");
  const zipstart::WorkDir own = zipstart::createWorkDir(system);
  const fs::path& ownWorkDir = own.path;

  zipstart::sweepRemains(system, own);

  for (const Remains& remains : cases) {
    const fs::path dir = temp.path() / remains.name;
    EXPECT_EQ(fs::exists(dir), remains.directory && !remains.swept) << remains.name;
    EXPECT_EQ(fs::exists(zipstart::runMarkerOf(dir)), remains.markerText && !remains.swept) << remains.name;
  }
  EXPECT_TRUE(fs::exists(temp.path() / "aaaa-aaaa-aaaa-aaaa"));
  EXPECT_TRUE(fs::is_directory(ownWorkDir));
  EXPECT_TRUE(fs::exists(zipstart::runMarkerOf(ownWorkDir)));
}

// A run killed before its directory existed leaves a marker alone. A directory that appears under
// its name after the claim (moved in by another program, perhaps a junction to a folder that
// matters) is not the dead run's: it is neither emptied nor deleted, and only the marker goes.
TEST(SweepTest, LeavesADirectoryThatAppearsAfterTheClaim) {
  const ScratchDir temp = scratchForThisTest();
  FakeSystem system;
  system.tempDir = temp.path();
  const fs::path planted = temp.path() / "0123-4567-89ab-cdef";
  writeText(zipstart::runMarkerOf(planted), zipstart::kRunMarkerText);
  bool claimed = false;
  system.afterClaim = [&planted, &claimed](const std::wstring&, const std::wstring&) {
    claimed = true;
    fs::create_directories(planted / "sub");
    writeText(planted / "sub" / "precious.txt", "x");
  };
  const zipstart::WorkDir own = zipstart::createWorkDir(system);

  zipstart::sweepRemains(system, own);

  EXPECT_TRUE(claimed);
  EXPECT_FALSE(fs::exists(zipstart::runMarkerOf(planted)));
  EXPECT_EQ(readText(planted / "sub" / "precious.txt"), "x");
}

// Markers planted by the hundred, or claims that take long (an open another program makes wait),
// cost the run no more than the sweep's budget: it stops after so many claims, or once its time is
// up, and the rest stays for later runs.
TEST(SweepTest, StopsAtItsBudget) {
  constexpr int kPlanted = 100;
  struct Row {
    const char* label;
    zipstart::SweepBudget budget;
    std::chrono::milliseconds perClaim;
  };
  const Row rows[] = {
      {"claims", {4096, 5, std::chrono::milliseconds(60000)}, std::chrono::milliseconds(0)},
      {"time", {4096, 4096, std::chrono::milliseconds(100)}, std::chrono::milliseconds(40)},
      {"listed", {20, 4096, std::chrono::milliseconds(60000)}, std::chrono::milliseconds(0)},
  };
  for (const Row& row : rows) {
    const ScratchDir temp = scratchForThisTest();
    FakeSystem system;
    system.tempDir = temp.path();
    for (int i = 0; i < kPlanted; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "0000-0000-0000-%04x", i);
      writeText(zipstart::runMarkerOf(temp.path() / name), zipstart::kRunMarkerText);
    }
    int swept = 0;
    system.afterClaim = [&row, &swept](const std::wstring&, const std::wstring&) {
      ++swept;
      std::this_thread::sleep_for(row.perClaim);
    };
    const zipstart::WorkDir own = zipstart::createWorkDir(system);

    zipstart::sweepRemains(system, own, row.budget);

    EXPECT_GT(system.claims, 0) << row.label;
    EXPECT_LT(system.claims, kPlanted / 2) << row.label;
    if (row.budget.claims < kPlanted) {
      EXPECT_EQ(system.claims, static_cast<int>(row.budget.claims)) << row.label;
    }
    // What was not claimed stays, marker for marker, beside this run's own directory and marker.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), kPlanted - swept + 2)
        << row.label;
  }
}

// Names planted by the thousand where a listing meets them first, and markers forged as a launcher
// names them (with the wrong text) beyond the number of claims a sweep makes: the one real leftover,
// listed last, is still swept.
TEST(SweepTest, PlantedNamesDoNotUseTheBudgetUp) {
  // Time enough to list thousands of names under a loaded emulator: the counts are what is tried.
  zipstart::SweepBudget budget;
  budget.time = std::chrono::minutes(1);
  const ScratchDir temp = scratchForThisTest();
  FakeSystem system;
  system.tempDir = temp.path();
  char name[64];
  for (std::size_t i = 0; i < budget.listed; ++i) {
    std::snprintf(name, sizeof name, "0-junk-%05zu.zipstart-run", i);
    writeText(temp.path() / name, zipstart::kRunMarkerText);
  }
  const std::size_t forged = 2 * budget.claims;
  for (std::size_t i = 0; i < forged; ++i) {
    std::snprintf(name, sizeof name, "0000-0000-0000-%04zx", i);
    writeText(zipstart::runMarkerOf(temp.path() / name), "forged\n");
  }
  const fs::path leftover = temp.path() / "ffff-ffff-ffff-fffe";
  fs::create_directories(leftover / "sub");
  writeText(zipstart::runMarkerOf(leftover), zipstart::kRunMarkerText);
  const zipstart::WorkDir own = zipstart::createWorkDir(system);

  zipstart::sweepRemains(system, own, budget);

  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_FALSE(fs::exists(zipstart::runMarkerOf(leftover)));
  EXPECT_EQ(system.claims, static_cast<int>(forged) + 2);  // the forged, the leftover and the run's own marker
}

}  // namespace
