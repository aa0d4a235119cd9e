// Seeded random damage to an intact payload: whatever the damage, the launcher either runs the
// intact tree or refuses, never crashes, and never writes outside or leaves anything behind.
#include <gmock/gmock.h>

#include <random>
#include <sstream>

#include "corpus.h"

namespace e2e {
namespace {

constexpr std::uint32_t kSeed = 20260101;
// Fewer with --mutations=N, where each run takes long (a sample under emulated 32-bit Wine).
constexpr int kMutations = 300;

struct Range {
  std::size_t begin;
  std::size_t end;
};

std::vector<Range> recordRanges() {
  std::vector<Range> ranges;
  std::istringstream in(corpusArchive("mutation-base.ranges"));
  for (Range range{}; in >> range.begin >> range.end;) ranges.push_back(range);
  return ranges;
}

// Damages an archive the way storage, transfer and careless tools do: flipped bytes, a cut,
// a range lost, a range repeated or moved. Three in four land in headers and the directory,
// where one wrong byte changes the structure rather than a file's content.
class Mutator {
 public:
  Mutator(std::string base, std::vector<Range> records) : base_(std::move(base)), records_(std::move(records)) {}

  // The damaged bytes and what was done, for the failure message.
  std::pair<std::string, std::string> next() {
    std::string data = base_;
    std::ostringstream what;
    switch (pick(4)) {
      case 0: {
        const std::size_t flips = 1 + pick(4);
        for (std::size_t i = 0; i < flips; ++i) {
          const std::size_t at = position(data.size());
          const char mask = static_cast<char>(1 + pick(255));
          data[at] = static_cast<char>(data[at] ^ mask);
          what << "flip " << at << " ^" << static_cast<int>(static_cast<unsigned char>(mask)) << "; ";
        }
        break;
      }
      case 1: {
        const std::size_t at = position(data.size());
        data.resize(at);
        what << "cut at " << at;
        break;
      }
      case 2: {
        const std::size_t at = position(data.size());
        const std::size_t length = std::min(1 + pick(64), data.size() - at);
        data.erase(at, length);
        what << "erase " << length << " at " << at;
        break;
      }
      default: {
        const std::size_t from = position(data.size());
        const std::size_t length = std::min(1 + pick(128), data.size() - from);
        const std::size_t to = position(data.size());
        data.insert(to, base_.substr(from, length));
        what << "copy " << length << " from " << from << " to " << to;
        break;
      }
    }
    return {data, what.str()};
  }

 private:
  std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }

  std::size_t position(std::size_t size) {
    if (pick(4) == 0) return pick(size);
    const Range& range = records_[pick(records_.size())];
    return std::min(range.begin + pick(range.end - range.begin), size - 1);
  }

  std::string base_;
  std::vector<Range> records_;
  std::mt19937 random_{kSeed};
};

TEST(Mutation, DamagedPayloadsRunTheIntactTreeOrNothing) {
  const std::vector<std::string> tree = expectedTree("mutation-base.zip");
  Mutator mutator(corpusArchive("mutation-base.zip"), recordRanges());
  const int mutations = harness::countOption("mutations", kMutations);
  int refused = 0;
  for (int index = 0; index < mutations; ++index) {
    const auto [archive, what] = mutator.next();
    const Outcome outcome = runLauncher(payloadOf(archive, "setup.exe"));
    const std::string context = "seed " + std::to_string(kSeed) + ", mutation " + std::to_string(index) + ": " + what;
    if (outcome.exitCode == 0) {
      expectExactRun(outcome, tree, context);
    } else {
      expectRefused(outcome, context);
      ++refused;
    }
  }
  // Mutations that all happened to be harmless would have tested nothing.
  EXPECT_GT(refused, mutations / 2);
}

}  // namespace
}  // namespace e2e
