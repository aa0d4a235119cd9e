#include "launcher/extraction/file_threads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace zipstart {

namespace {

constexpr unsigned kMinThreads = 2;
constexpr unsigned kMaxThreads = 8;

// Hands out the items and keeps the first failure.
class ItemQueue {
 public:
  explicit ItemQueue(std::size_t count) : count_(count) {}

  // Stores the next item in `index`; false when there is none left or a thread has failed.
  bool next(std::size_t& index) {
    if (failed_) return false;
    index = next_++;
    return index < count_;
  }

  void fail(std::exception_ptr error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!firstError_) firstError_ = error;
    failed_ = true;
  }

  void rethrowFirstFailure() const {
    if (firstError_) std::rethrow_exception(firstError_);
  }

 private:
  const std::size_t count_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> failed_{false};
  std::mutex mutex_;
  std::exception_ptr firstError_;
};

void work(ItemQueue& queue, const std::function<FileWorker()>& newWorker) {
  try {
    const FileWorker worker = newWorker();
    for (std::size_t index = 0; queue.next(index);) worker(index);
  } catch (...) {
    queue.fail(std::current_exception());
  }
}

}  // namespace

unsigned fileThreads() { return std::clamp(std::thread::hardware_concurrency(), kMinThreads, kMaxThreads); }

void runOnFileThreads(std::size_t count, const std::function<FileWorker()>& newWorker) {
  ItemQueue queue(count);
  std::vector<std::thread> threads;
  try {
    for (const unsigned wanted = fileThreads(); threads.size() < wanted;)
      threads.emplace_back(work, std::ref(queue), std::cref(newWorker));
  } catch (...) {
    // Threads that did start stop at their next item and are joined before the failure leaves.
    queue.fail(std::current_exception());
  }
  for (std::thread& thread : threads) thread.join();
  queue.rethrowFirstFailure();
}

}  // namespace zipstart
