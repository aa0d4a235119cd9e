// A progress line on a terminal, shown only for work that takes more than a moment.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace zipstart {

class ProgressLine {
 public:
  // Writes to `out` only when `enabled`, and only once `what` has taken longer than kQuietTime.
  ProgressLine(std::ostream& out, std::string what, bool enabled);
  // Ends the line if one was started.
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Rewrites the line with the share done; `total` 0 counts as done.
  void update(std::uint64_t done, std::uint64_t total);

 private:
  static constexpr std::chrono::milliseconds kQuietTime{1500};

  std::ostream& out_;
  std::string what_;
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace zipstart
