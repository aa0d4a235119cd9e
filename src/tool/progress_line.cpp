#include "tool/progress_line.h"

namespace zipstart {

ProgressLine::ProgressLine(std::ostream& out, std::string what, bool enabled)
    : out_(out), what_(std::move(what)), enabled_(enabled) {}

ProgressLine::~ProgressLine() {
  if (shown_) out_ << "\n" << std::flush;
}

void ProgressLine::update(std::uint64_t done, std::uint64_t total) {
  if (!enabled_ || std::chrono::steady_clock::now() - start_ < kQuietTime) return;
  constexpr std::uint64_t kMiB = 1024 * 1024;
  const std::uint64_t percent = total == 0 ? 100 : done * 100 / total;
  out_ << "\rzipstart: " << what_ << " " << percent << "% (" << done / kMiB << " of " << total / kMiB << " MiB)"
       << std::flush;
  shown_ = true;
}

}  // namespace zipstart
