// A damaged or hostile payload never starts its target and writes nothing outside the working
// directory; an intact one, whichever tool packed it, extracts to exactly its tree.
#include <gmock/gmock.h>

#include "corpus.h"

namespace e2e {
namespace {

std::vector<CorpusCase> corpusRows(std::uint32_t exitCode) {
  std::vector<CorpusCase> rows;
  for (const CorpusCase& row : readCorpus())
    if (row.exitCode == exitCode) rows.push_back(row);
  return rows;
}

TEST(Integrity, DamagedOrHostileArchivesNeverStartTheTarget) {
  const std::vector<CorpusCase> rows = corpusRows(1);
  ASSERT_FALSE(rows.empty());
  for (const CorpusCase& row : rows)
    expectRefused(runLauncher(payloadOf(corpusArchive(row.file), row.target)), row.describe());
}

TEST(Integrity, IntactArchivesExtractExactlyAndStartTheTarget) {
  const std::vector<CorpusCase> rows = corpusRows(0);
  ASSERT_FALSE(rows.empty());
  for (const CorpusCase& row : rows)
    expectExactRun(runLauncher(payloadOf(corpusArchive(row.file), row.target)), expectedTree(row.file), row.describe());
}

}  // namespace
}  // namespace e2e
