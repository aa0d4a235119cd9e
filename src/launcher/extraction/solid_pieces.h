// The bounded hand-over between the thread that decodes the solid stream and the file threads
// that write its members.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace zipstart {

// Members are named by their ordinal in the stream (0 for the first). The decoder begins them in
// that order and puts each one's pieces in order; file threads take the members in the same order,
// each member's pieces from one thread. Memory is bounded twice: the decoder waits while the
// pieces waiting to be taken hold kSolidQueueBytes, and while kSolidFilesAhead members have
// begun and not been taken to their end. Every member may be called from any thread.
class SolidPieces {
 public:
  // Thrown out of a wait once a failure was recorded: the reason is the recorded one.
  struct Stopped {};

  // Decoder side. reserve blocks until `bytes` (at most kSolidQueueBytes) more fit, then counts
  // them as waiting; put hands over a piece of that many bytes. Each throws Stopped.
  void begin(std::size_t member);
  void reserve(std::size_t bytes);
  void put(std::size_t member, std::vector<char> piece);
  void finish(std::size_t member);

  // File-thread side: the next piece of `member`, waiting until it is there; nullopt once the
  // member is finished and every piece taken, which also forgets it. Throws Stopped.
  std::optional<std::vector<char>> take(std::size_t member);

  // Records `error` unless one is recorded already and wakes every wait, which throws Stopped.
  void fail(std::exception_ptr error);
  // Rethrows the recorded failure, if any.
  void rethrowFailure() const;

 private:
  struct Member {
    std::deque<std::vector<char>> pieces;
    bool finished = false;
  };

  // Waits until `ready` holds; throws Stopped once a failure is recorded.
  template <typename Ready>
  void waitFor(std::unique_lock<std::mutex>& lock, Ready ready);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::size_t, Member> members_;
  std::size_t waitingBytes_ = 0;
  std::exception_ptr failure_;
};

// What the queue holds at most: 16 MiB of decoded data, and 1024 files begun and not yet taken.
inline constexpr std::size_t kSolidQueueBytes = 16u << 20;
inline constexpr std::size_t kSolidFilesAhead = 1024;

}  // namespace zipstart
