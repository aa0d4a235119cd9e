/*
 * Runs the creation and removal of working directories on real files in a scratch directory, with
 * a fake system supplying the temporary directory, the random names and the privacy verdict. Each
 * creation leaves a directory and a run marker beside it, and the two are removed by separate
 * calls. The last tests cover the guard that runs a clean-up action when its scope ends.
 */
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include <boost/filesystem/operations.hpp>

#include "fake_system.h"
#include "launcher/run/cleanup_guard.h"
#include "launcher/work_dir/work_dir.h"
#include "scratch_dir.h"

namespace fs = boost::filesystem;

namespace {

FakeSystem systemIn(const ScratchDir& temp) {
  FakeSystem system;
  system.tempDir = temp.path();
  return system;
}

TEST(WorkDirTest, CreatesUniqueHexNamedDirectoriesInTheTemporaryDirectory) {
  const ScratchDir temp("work-dir-names");
  FakeSystem system = systemIn(temp);
  const zipstart::WorkDir firstHeld = zipstart::createWorkDir(system);
  const zipstart::WorkDir secondHeld = zipstart::createWorkDir(system);
  // References into the held objects, which therefore have to live until the end of the test.
  const fs::path& first = firstHeld.path;
  const fs::path& second = secondHeld.path;
  EXPECT_NE(first, second);
  for (const fs::path& dir : {first, second}) {
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(dir.parent_path(), temp.path());
    EXPECT_TRUE(std::regex_match(dir.filename().string(), std::regex("[0-9a-f]{4}(-[0-9a-f]{4}){3}")))
        << dir.filename();
    // The names drawn and the names recognized must agree, for example 0123-4567-89ab-cdef: four
    // groups of four lowercase hex digits.
    EXPECT_TRUE(zipstart::isWorkDirName(dir.filename().wstring()));
    EXPECT_EQ(readText(zipstart::runMarkerOf(dir)), zipstart::kRunMarkerText);
  }
}

TEST(WorkDirTest, RemovesTheWholeTreeAndLeavesTheParent) {
  const ScratchDir temp("work-dir-removal");
  FakeSystem system = systemIn(temp);
  zipstart::WorkDir workDir = zipstart::createWorkDir(system);
  fs::create_directories(workDir.path / "a" / "b");
  writeText(workDir.path / "a" / "b" / "file.txt", "x");
  zipstart::removeWorkDir(workDir);
  EXPECT_FALSE(fs::exists(workDir.path));
  // Removing the directory does not settle the marker. Releasing it with true deletes it, and only
  // after both steps is the parent empty.
  system.releaseRunMarker(true);
  EXPECT_TRUE(fs::is_empty(temp.path()));
}

// A name is taken when either the directory or its marker exists: neither is reused, and a
// failed attempt leaves no marker of its own.
TEST(WorkDirTest, NeverReusesATakenName) {
  for (const bool plantMarker : {true, false}) {
    const ScratchDir temp("work-dir-exclusive");
    FakeSystem system = systemIn(temp);
    // Makes the second creation draw the first one's name again, which real random names would
    // practically never do.
    system.repeatRandom = true;
    // Only the path is kept. The WorkDir object ends with this statement, but the directory stays
    // on disk for the second attempt to run into.
    const fs::path first = zipstart::createWorkDir(system).path;
    writeText(first / "planted.dll", "x");
    // Released with false, the marker stays on disk; with true it is deleted and the directory
    // alone holds the name.
    system.releaseRunMarker(!plantMarker);
    try {
      zipstart::createWorkDir(system);
      ADD_FAILURE() << "a taken name was reused";
    } catch (const zipstart::SystemError& error) {
      EXPECT_EQ(error.code(), zipstart::kErrorAlreadyExists);
    }
    // Two entries are the first run's directory and marker, one is the directory alone. A marker
    // left by the failed attempt would raise the second count to two.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), plantMarker ? 2 : 1);
    EXPECT_TRUE(fs::exists(first / "planted.dll"));
  }
}

// A volume without access lists, a network share, an access list that did not read back as asked:
// elevated, the run stops there with the reason and leaves neither directory nor marker; with the
// user's own rights it works there as before.
TEST(WorkDirTest, AnElevatedRunWorksOnlyInADirectoryThatIsPrivate) {
  struct Row {
    zipstart::Elevation elevation;
    const char* flaw;
    bool refused;
  };
  // Refusal takes both an elevated run and a flaw: the fourth row has only the flaw and the fifth
  // only the elevation, and both go ahead.
  const Row rows[] = {
      {zipstart::Elevation::byConsent, "its volume keeps no access lists", true},
      {zipstart::Elevation::other, "its volume is a network share", true},
      {zipstart::Elevation::byConsent, "its access list as read back admits others", true},
      {zipstart::Elevation::none, "its volume keeps no access lists", false},
      {zipstart::Elevation::byConsent, "", false},
  };
  for (const Row& row : rows) {
    const ScratchDir temp("work-dir-private");
    FakeSystem system = systemIn(temp);
    system.elevated = row.elevation;
    system.privacyFlaw = row.flaw;
    try {
      const zipstart::WorkDir held = zipstart::createWorkDir(system);
      EXPECT_FALSE(row.refused) << row.flaw;
      EXPECT_TRUE(fs::is_directory(held.path)) << row.flaw;
    } catch (const std::runtime_error& error) {
      EXPECT_TRUE(row.refused) << row.flaw;
      EXPECT_NE(std::string(error.what()).find(std::string("cannot be private: ") + row.flaw), std::string::npos)
          << error.what();
      EXPECT_TRUE(fs::is_empty(temp.path())) << row.flaw;
      // The marker must also be let go of, not just be gone from the directory.
      EXPECT_FALSE(system.heldMarker) << row.flaw;
    }
  }
}

TEST(CleanupGuardTest, RunsItsActionOnceAndSwallowsItsFailure) {
  int calls = 0;
  {
    const zipstart::CleanupGuard guard([&calls] { ++calls; });
  }
  EXPECT_EQ(calls, 1);
  // An exception that left a destructor would end the process, so the guard has to catch it
  // itself. The 42 below shows that catching std::exception alone would not do, and the null that
  // a guard may have no action.
  EXPECT_NO_THROW({ const zipstart::CleanupGuard guard([] { throw std::runtime_error("cannot remove"); }); });
  EXPECT_NO_THROW({ const zipstart::CleanupGuard guard([] { throw 42; }); });
  EXPECT_NO_THROW({ const zipstart::CleanupGuard guard(nullptr); });
}

TEST(CleanupGuardTest, RunsWhenAnExceptionLeavesTheScope) {
  int calls = 0;
  try {
    const zipstart::CleanupGuard guard([&calls] { ++calls; });
    // Caught below on purpose: the language does not promise that the stack is unwound, and the
    // guard destroyed, for an exception that nobody catches.
    throw std::runtime_error("step failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(calls, 1);
}

}  // namespace
