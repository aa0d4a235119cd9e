// Archives that once crashed or exhausted the extraction path, kept in tests/fuzz/regressions/:
// each must end the run with exit code 1, start nothing and leave nothing behind.
#include <gtest/gtest.h>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <iterator>
#include <string>

#include "fake_system.h"
#include "launcher/run/run.h"
#include "launcher/seam/resource_ids.h"
#include "scratch_dir.h"

namespace fs = boost::filesystem;

namespace {

std::string readFile(const fs::path& file) {
  fs::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RegressionTest, EveryArchiveThatBrokeTheExtractionIsRefused) {
  const ScratchDir temp("regressions");
  const fs::path corpus(ZIPSTART_FUZZ_REGRESSIONS);
  ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
  int archives = 0;
  for (const fs::directory_entry& file : fs::directory_iterator(corpus)) {
    FakeSystem system;
    system.tempDir = temp.path();
    system.resources = {{IDR_ARCHIVE, readFile(file.path())}, {IDR_TARGET, "setup.exe"}, {IDR_ARGUMENTS, ""}};
    EXPECT_EQ(zipstart::runLauncher(system), zipstart::kExitFailure) << file.path();
    EXPECT_EQ(system.starts, 0) << file.path();
    EXPECT_TRUE(fs::is_empty(temp.path())) << file.path();
    ++archives;
  }
  EXPECT_GT(archives, 0);
}

}  // namespace
