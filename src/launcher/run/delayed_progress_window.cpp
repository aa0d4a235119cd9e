/*
 * Keeps one thread that waits out the delay on a condition variable, opens the window and waits
 * again until the destructor sets over_, which mutex_ guards.
 */
#include "launcher/run/delayed_progress_window.h"

#include <memory>

#include "launcher/run/failure_reason.h"

namespace zipstart {

DelayedProgressWindow::DelayedProgressWindow(System& system, RunLog& log, std::wstring title,
                                             ExtractionProgress& progress, std::chrono::milliseconds delay)
    : log_(log), thread_([this, &system, title = std::move(title), &progress, delay] {
        showWhileExtracting(system, title, progress, delay);
      }) {}

DelayedProgressWindow::~DelayedProgressWindow() {
  {
    // Under the mutex, over_ cannot change between the thread's test of it and its going to sleep,
    // which would lose the notification.
    const std::lock_guard<std::mutex> lock(mutex_);
    over_ = true;
  }
  extractionOver_.notify_all();
  thread_.join();
  if (windowFailure_) log_.noProgressWindow(*windowFailure_);
}

void DelayedProgressWindow::showWhileExtracting(System& system, const std::wstring& title, ExtractionProgress& progress,
                                                std::chrono::milliseconds delay) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (extractionOver_.wait_for(lock, delay, [this] { return over_; })) return;
  // Released while the window opens, so the destructor can set over_ meanwhile; the second wait
  // then returns at once.
  lock.unlock();
  std::unique_ptr<ProgressWindow> window;
  try {
    window = system.openProgressWindow(title, progress);
  } catch (...) {
    windowFailure_ = reasonForCurrentException(system);
    return;
  }
  lock.lock();
  extractionOver_.wait(lock, [this] { return over_; });
}

}  // namespace zipstart
