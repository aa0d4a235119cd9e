// A full disk while extracting: the target never starts and nothing stays behind. Needs small file
// systems mounted for it, given as --small-temp=DIR (few bytes) and --few-inodes-temp=DIR (few
// files); run_disk_full.sh provides them.
#include <gmock/gmock.h>

#include <boost/filesystem/operations.hpp>

#include "corpus.h"
#include "run_log_lines.h"

namespace e2e {
namespace {

// Three ways to meet a full disk: a payload that declares more than the volume holds (refused before
// extraction), one that declares little but needs a block per file, and one whose files outnumber
// what the volume can create (both refused while the file threads extract).
TEST(DiskFull, ExtractionThatRunsOutOfSpaceNeverStartsTheTargetAndLeavesNothing) {
  fs::path smallTemp, fewInodesTemp;
  try {
    smallTemp = harness::buildProduct("small-temp");
    fewInodesTemp = harness::buildProduct("few-inodes-temp");
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "no --small-temp=DIR or --few-inodes-temp=DIR: run through run_disk_full.sh";
  }
  struct Row {
    std::string archive;
    fs::path temp;
    std::string logged;  // the start of the log's last line
    std::string reason;  // a part of it
  };
  const Row rows[] = {
      {"large.zip", smallTemp, "failed: checking the free space (", "more than the volume has free"},
      {"intact-many-small-files.zip", smallTemp, "failed: extracting (", "the extracted file"},
      {"intact-many-small-files.zip", fewInodesTemp, "failed: extracting (", "cannot create the extracted file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.archive + " in " + row.temp.string());
    const auto resources = payloadOf(corpusArchive(row.archive), "setup.exe");
    // With room enough the same payload runs: the refusal below is the full disk's doing.
    expectExactRun(runLauncher(resources), expectedTree(row.archive), "roomy temporary directory");

    // Beside the case folder, whose contents the refusal's checks compare.
    const fs::path log = emptyLog(caseFolder().parent_path() / "disk-full.log");
    const Outcome outcome = runLauncher(
        resources, {{L"TEMP", row.temp.wstring()}, {L"TMP", row.temp.wstring()}, {L"ZIPSTART_LOG", log.wstring()}});
    expectRefused(outcome, "full temporary directory");
    EXPECT_THAT(harness::listTree(row.temp), testing::IsEmpty());
    EXPECT_THAT(logLines(log).back(), testing::StartsWith(row.logged));
    EXPECT_THAT(logLines(log).back(), testing::HasSubstr(row.reason));
  }
}

}  // namespace
}  // namespace e2e
