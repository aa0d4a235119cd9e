// How far the extraction has come, shared between the threads that write the files and the
// window that shows it, and the user's request to stop.
#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace zipstart {

// The user asked to stop the extraction (the progress window's Cancel). What was written stays
// for the caller's clean-up.
class ExtractionCancelled : public std::runtime_error {
 public:
  ExtractionCancelled();
};

// Every member may be called from any thread at any time.
class ExtractionProgress {
 public:
  // `totalBytes`: what the whole extraction writes (the archive's unpacked size).
  explicit ExtractionProgress(std::uint64_t totalBytes) noexcept : total_(totalBytes) {}

  // Counts `bytes` more as written.
  void add(std::uint64_t bytes) noexcept { done_ += bytes; }

  std::uint64_t done() const noexcept { return done_; }
  std::uint64_t total() const noexcept { return total_; }

  // Asks the extraction to stop at its next entry; cannot be taken back.
  void cancel() noexcept { cancelled_ = true; }

  // Throws ExtractionCancelled once cancel() was called: the check between two entries.
  void stopIfCancelled() const;

 private:
  const std::uint64_t total_;
  std::atomic<std::uint64_t> done_{0};
  std::atomic<bool> cancelled_{false};
};

}  // namespace zipstart
