#include <gtest/gtest.h>

#include <string>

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
  const fs::path ownWorkDir = zipstart::createWorkDir(system);

  zipstart::sweepRemains(system, ownWorkDir);

  for (const Remains& remains : cases) {
    const fs::path dir = temp.path() / remains.name;
    EXPECT_EQ(fs::exists(dir), remains.directory && !remains.swept) << remains.name;
    EXPECT_EQ(fs::exists(zipstart::runMarkerOf(dir)), remains.markerText && !remains.swept) << remains.name;
  }
  EXPECT_TRUE(fs::exists(temp.path() / "aaaa-aaaa-aaaa-aaaa"));
  EXPECT_TRUE(fs::is_directory(ownWorkDir));
  EXPECT_TRUE(fs::exists(zipstart::runMarkerOf(ownWorkDir)));
}

}  // namespace
