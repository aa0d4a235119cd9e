// A full disk while extracting: the target never starts and nothing stays behind. Needs a small
// file system mounted for it, given as --small-temp=DIR; run_disk_full.sh provides one.
#include <gmock/gmock.h>

#include "corpus.h"

namespace e2e {
namespace {

// Two ways to meet a full disk: a payload that declares more than the volume holds (refused before
// extraction) and one that declares little but needs a block per file (refused while extracting).
TEST(DiskFull, ExtractionThatRunsOutOfSpaceNeverStartsTheTargetAndLeavesNothing) {
  fs::path smallTemp;
  try {
    smallTemp = harness::buildProduct("small-temp");
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "no --small-temp=DIR: run through run_disk_full.sh";
  }
  for (const std::string archive : {"large.zip", "intact-many-small-files.zip"}) {
    SCOPED_TRACE(archive);
    const auto resources = payloadOf(corpusArchive(archive), "setup.exe");
    // With room enough the same payload runs: the refusal below is the full disk's doing.
    expectExactRun(runLauncher(resources), expectedTree(archive), "roomy temporary directory");

    const Outcome outcome = runLauncher(resources, {{L"TEMP", smallTemp.wstring()}, {L"TMP", smallTemp.wstring()}});
    expectRefused(outcome, "full temporary directory");
    EXPECT_THAT(harness::listTree(smallTemp), testing::IsEmpty());
  }
}

}  // namespace
}  // namespace e2e
