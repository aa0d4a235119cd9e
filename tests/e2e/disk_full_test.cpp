// A full disk while extracting: the target never starts and nothing stays behind. Needs a small
// file system mounted for it, given as --small-temp=DIR; run_disk_full.sh provides one.
#include <gmock/gmock.h>

#include <boost/filesystem/operations.hpp>

#include "corpus.h"
#include "run_log_lines.h"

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
  struct Row {
    std::string archive;
    std::string logged;  // the start of the log's last line
  };
  const Row rows[] = {{"large.zip", "failed: checking the free space ("},
                      {"intact-many-small-files.zip", "failed: extracting ("}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.archive);
    const auto resources = payloadOf(corpusArchive(row.archive), "setup.exe");
    // With room enough the same payload runs: the refusal below is the full disk's doing.
    expectExactRun(runLauncher(resources), expectedTree(row.archive), "roomy temporary directory");

    // Beside the case folder, whose contents the refusal's checks compare.
    const fs::path log = caseFolder().parent_path() / "disk-full.log";
    fs::remove(log);
    const Outcome outcome = runLauncher(
        resources, {{L"TEMP", smallTemp.wstring()}, {L"TMP", smallTemp.wstring()}, {L"ZIPSTART_LOG", log.wstring()}});
    expectRefused(outcome, "full temporary directory");
    EXPECT_THAT(harness::listTree(smallTemp), testing::IsEmpty());
    EXPECT_THAT(logLines(log).back(), testing::StartsWith(row.logged));
  }
}

}  // namespace
}  // namespace e2e
