// A full disk while extracting: the target never starts and nothing stays behind. Needs a small
// file system mounted for it, given as --small-temp=DIR; run_disk_full.sh provides one.
#include <gmock/gmock.h>

#include "corpus.h"

namespace e2e {
namespace {

TEST(DiskFull, ExtractionThatRunsOutOfSpaceNeverStartsTheTargetAndLeavesNothing) {
  fs::path smallTemp;
  try {
    smallTemp = harness::buildProduct("small-temp");
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "no --small-temp=DIR: run through run_disk_full.sh";
  }
  const auto resources = payloadOf(corpusArchive("large.zip"), "setup.exe");
  // With room enough the same payload runs: the refusal below is the full disk's doing.
  expectExactRun(runLauncher(resources), expectedTree("large.zip"), "roomy temporary directory");

  const Outcome outcome = runLauncher(resources, {{L"TEMP", smallTemp.wstring()}, {L"TMP", smallTemp.wstring()}});
  expectRefused(outcome, "full temporary directory");
  EXPECT_THAT(harness::listTree(smallTemp), testing::IsEmpty());
}

}  // namespace
}  // namespace e2e
