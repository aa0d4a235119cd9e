/*
 * Loads the corpus table, archives and expected trees from the build products and judges launcher
 * runs against them. Expected and reported trees are both reduced to sorted lines, so the order in
 * which files were listed does not matter. Accepted and refused runs share one check for leftovers
 * and stray files.
 */
#include "corpus.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <sstream>

namespace e2e {

namespace {

// Drops a carriage return at a line's end, so CRLF and LF texts compare equal. Blank lines are
// kept, but a final newline adds none.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    result.push_back(line);
  }
  return result;
}

// An empty field between tabs is kept, but one after the last tab is lost: "a", tab, "b", tab
// gives two fields.
std::vector<std::string> fields(const std::string& row) {
  std::vector<std::string> result;
  std::istringstream in(row);
  for (std::string field; std::getline(in, field, '\t');) result.push_back(field);
  return result;
}

}  // namespace

std::vector<CorpusCase> readCorpus() {
  std::vector<CorpusCase> cases;
  for (const std::string& row : lines(corpusArchive("cases.tsv"))) {
    const std::vector<std::string> columns = fields(row);
    // A blank line or a row whose last column is empty also ends up here, having fewer than five
    // fields.
    if (columns.size() != 5) throw std::runtime_error("malformed cases.tsv row: " + row);
    cases.push_back(
        {columns[0], columns[1], static_cast<std::uint32_t>(std::stoul(columns[2])), columns[3], columns[4]});
  }
  return cases;
}

std::string corpusArchive(const std::string& file) {
  return harness::readFile(harness::buildProduct("hostile") / file);
}

std::vector<std::string> expectedTree(const std::string& file) {
  std::vector<std::string> tree = lines(corpusArchive(file + ".tree"));
  std::sort(tree.begin(), tree.end());
  return tree;
}

std::vector<std::string> reportedTree(const std::string& report) {
  std::vector<std::string> tree;
  for (const std::string& line : lines(report))
    if (line.rfind("file-content: ", 0) == 0) tree.push_back(line);
  std::sort(tree.begin(), tree.end());
  return tree;
}

void expectNothingOutsideOrLeftOver(const Outcome& outcome, const std::string& context) {
  EXPECT_THAT(outcome.leftovers, testing::IsEmpty()) << context;
  // A non-empty report means the target ran, which decides what the case folder is expected to
  // hold.
  EXPECT_EQ(outcome.caseFolder, untouchedCaseFolder(!outcome.report.empty())) << context;
}

void expectExactRun(const Outcome& outcome, const std::vector<std::string>& tree, const std::string& context) {
  EXPECT_EQ(outcome.exitCode, 0u) << context;
  EXPECT_EQ(reportedTree(outcome.report), tree) << context;
  expectNothingOutsideOrLeftOver(outcome, context);
}

void expectRefused(const Outcome& outcome, const std::string& context) {
  EXPECT_EQ(outcome.exitCode, 1u) << context;
  EXPECT_THAT(outcome.report, testing::IsEmpty()) << "the target ran: " << context;
  expectNothingOutsideOrLeftOver(outcome, context);
}

}  // namespace e2e
