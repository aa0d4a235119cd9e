/*
 * Lets worker threads produce items in parallel while the calling thread consumes them in index
 * order. An item passes through claim, produced, awaitProduced and consumed, and OrderedItems
 * keeps the state for this under one mutex with one condition variable. A failure on either side
 * is stored there, wakes the waiters and is rethrown once the workers have been joined.
 */
#include "tool/ordered_work.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tool/tool_error.h"

namespace zipstart {

namespace {

class OrderedItems {
 public:
  OrderedItems(std::size_t count, std::uint64_t budget, const ItemWeight& weight)
      : count_(count), budget_(budget), weight_(weight), done_(count, false) {}

  // The next item to produce, or false when there is none or work stopped.
  bool claim(std::size_t& index) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return stopped() || next_ >= count_ || fits(weight_(next_)); });
    if (stopped() || next_ >= count_) return false;
    index = next_++;
    inFlight_ += weight_(index);
    return true;
  }

  void produced(std::size_t index) {
    const std::lock_guard<std::mutex> lock(mutex_);
    done_[index] = true;
    // Workers and the consumer wait on the same condition, so notify_one could wake the wrong one.
    changed_.notify_all();
  }

  // Waits until `index` is produced; false when work stopped first.
  bool awaitProduced(std::size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return stopped() || done_[index]; });
    return !stopped();
  }

  void consumed(std::size_t index) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++consumed_;
    inFlight_ -= weight_(index);
    changed_.notify_all();
  }

  void fail(std::exception_ptr failure) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_) failure_ = failure;
    changed_.notify_all();
  }

  std::exception_ptr failure() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
  }

 private:
  bool stopped() const { return failure_ != nullptr; }
  // With a budget of 100 and weights 60 and 50, the second item waits, as 110 is too much, until
  // the first is consumed. An item of 150 waits until next_ == consumed_, then runs alone.
  bool fits(std::uint64_t weight) const { return next_ == consumed_ || inFlight_ + weight <= budget_; }

  const std::size_t count_;
  const std::uint64_t budget_;
  const ItemWeight& weight_;
  std::uint64_t inFlight_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> done_;
  std::size_t next_ = 0;
  std::size_t consumed_ = 0;
  std::exception_ptr failure_;
};

void produce(OrderedItems& items, const OrderedProducer& producer) {
  try {
    for (std::size_t index = 0; items.claim(index);) {
      producer(index);
      items.produced(index);
    }
  } catch (...) {
    // An exception leaving a thread's function would end the process, so it is stored for the
    // calling thread.
    items.fail(std::current_exception());
  }
}

}  // namespace

void runInOrder(std::size_t count, unsigned threads, std::uint64_t budget, const ItemWeight& weight,
                const std::function<OrderedProducer()>& newProducer, const std::function<void(std::size_t)>& consume) {
  OrderedItems items(count, budget, weight);
  std::vector<std::thread> workers;
  try {
    for (unsigned i = 0; i < threads; ++i) workers.emplace_back(produce, std::ref(items), newProducer());
    for (std::size_t index = 0; index < count && items.awaitProduced(index); ++index) {
      consume(index);
      // Counted only after consume returns, so a result still weighs on the budget while it is
      // being used.
      items.consumed(index);
    }
  } catch (...) {
    items.fail(std::current_exception());
  }
  // Joined after a failure too: the workers still refer to items, and destroying a joinable thread
  // ends the process.
  for (std::thread& worker : workers) worker.join();
  if (const std::exception_ptr failure = items.failure()) std::rethrow_exception(failure);
}

unsigned packThreads() {
  const char* asked = std::getenv("ZIPSTART_PACK_THREADS");
  // hardware_concurrency() may return 0 when the number is not known.
  if (asked == nullptr || *asked == '\0') return std::max(1u, std::thread::hardware_concurrency());
  const std::string text(asked);
  // The length is tested first, so stoul cannot overflow; "08" passes as 8 and "0" is refused.
  if (text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos || std::stoul(text) == 0)
    throw ToolError("ZIPSTART_PACK_THREADS must be a number of threads from 1 to 9999, not \"" + text + "\"");
  return static_cast<unsigned>(std::stoul(text));
}

}  // namespace zipstart
