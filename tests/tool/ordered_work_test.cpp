#include "tool/ordered_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zipstart {
namespace {

// Items that take longer the earlier they come, so that later ones are done first.
void slowFirst(std::size_t index, std::size_t count) {
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * (count - index)));
}

TEST(OrderedWork, ConsumesInOrderAndKeepsWithinTheBudget) {
  constexpr std::size_t kCount = 40;
  constexpr std::uint64_t kBudget = 10;
  const auto weight = [](std::size_t index) -> std::uint64_t { return index == 7 ? 25 : 3; };
  std::mutex mutex;
  std::uint64_t inFlight = 0, mostInFlight = 0;
  bool heavyAlone = false;
  std::vector<std::size_t> consumed;
  runInOrder(
      kCount, 6, kBudget, weight,
      [&]() -> OrderedProducer {
        return [&](std::size_t index) {
          {
            const std::lock_guard<std::mutex> lock(mutex);
            inFlight += weight(index);
            // One item heavier than the budget runs, alone.
            if (index == 7)
              heavyAlone = inFlight == weight(7);
            else
              mostInFlight = std::max(mostInFlight, inFlight);
          }
          slowFirst(index, kCount);
        };
      },
      [&](std::size_t index) {
        const std::lock_guard<std::mutex> lock(mutex);
        inFlight -= weight(index);
        consumed.push_back(index);
      });
  std::vector<std::size_t> expected(kCount);
  for (std::size_t i = 0; i < kCount; ++i) expected[i] = i;
  EXPECT_EQ(consumed, expected);
  EXPECT_LE(mostInFlight, kBudget);
  EXPECT_TRUE(heavyAlone);
}

TEST(OrderedWork, StopsAtTheFirstFailureAndRethrowsIt) {
  const auto none = [](std::size_t) -> std::uint64_t { return 0; };
  std::atomic<std::size_t> started{0};
  std::vector<std::size_t> consumed;
  const auto producer = [&]() -> OrderedProducer {
    return [&](std::size_t index) {
      ++started;
      if (index == 5) throw std::runtime_error("item 5");
    };
  };
  const auto consume = [&](std::size_t index) { consumed.push_back(index); };
  EXPECT_THROW(runInOrder(1000, 4, 0, none, producer, consume), std::runtime_error);
  EXPECT_LT(consumed.size(), 6u) << "nothing after the failed item is consumed";
  // On one thread nothing can race the failure, so what starts after it is exactly nothing; on
  // several, how far the others got before it depends on the scheduler.
  started = 0;
  EXPECT_THROW(runInOrder(1000, 1, 0, none, producer, consume), std::runtime_error);
  EXPECT_EQ(started.load(), 6u);

  consumed.clear();
  const auto consumeFails = [&](std::size_t index) {
    if (index == 3) throw std::logic_error("consume 3");
    consumed.push_back(index);
  };
  const auto quiet = [&]() -> OrderedProducer { return [](std::size_t) {}; };
  EXPECT_THROW(runInOrder(1000, 4, 0, none, quiet, consumeFails), std::logic_error);
  EXPECT_EQ(consumed, (std::vector<std::size_t>{0, 1, 2}));
}

}  // namespace
}  // namespace zipstart
