// The hostile-archive corpus written by make_hostile_archives.py, and how a run is judged
// against it: a payload either extracts to exactly its tree and starts the target, or the target
// never starts; either way nothing is written outside the temporary directory or left in it.
#pragma once

#include <string>
#include <vector>

#include "launcher_case.h"

namespace e2e {

struct CorpusCase {
  std::string file;
  std::string target;
  std::uint32_t exitCode = 0;
  std::string maker;  // "crafted" or the tool that wrote the archive
  std::string label;

  std::string describe() const { return label + " (" + file + ", " + maker + ")"; }
};

// Every row of cases.tsv, in order.
std::vector<CorpusCase> readCorpus();

// The bytes of a corpus archive.
std::string corpusArchive(const std::string& file);

// The "file-content:" lines of the tree `file` extracts to, sorted.
std::vector<std::string> expectedTree(const std::string& file);

// The "file-content:" lines of a probe report, sorted.
std::vector<std::string> reportedTree(const std::string& report);

// Checks shared by every kind of run; `context` goes with each failure.
void expectNothingOutsideOrLeftOver(const Outcome& outcome, const std::string& context);
void expectExactRun(const Outcome& outcome, const std::vector<std::string>& tree, const std::string& context);
void expectRefused(const Outcome& outcome, const std::string& context);

}  // namespace e2e
