// Runs a clean-up action when the scope it guards is left, however it is left.
#pragma once

#include <functional>
#include <utility>

namespace zipstart {

// Calls the action from its destructor and discards anything the action throws, so that a failed
// clean-up never replaces the result of the run. Cannot be disarmed, copied or moved.
class CleanupGuard {
 public:
  explicit CleanupGuard(std::function<void()> action) : action_(std::move(action)) {}
  CleanupGuard(const CleanupGuard&) = delete;
  CleanupGuard& operator=(const CleanupGuard&) = delete;

  ~CleanupGuard() {
    try {
      action_();
    } catch (...) {
      // A clean-up that fails leaves its leftovers on disk; the run's result stands.
    }
  }

 private:
  std::function<void()> action_;
};

}  // namespace zipstart
