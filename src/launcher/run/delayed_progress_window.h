// The progress window, shown only when the extraction takes long enough for a user to wonder.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "launcher/progress/extraction_progress.h"
#include "launcher/run/run_log.h"
#include "launcher/seam/system.h"

namespace zipstart {

// How long an extraction runs before its window appears: long enough that a small payload never
// flashes a window, short enough that a user does not start the setup a second time.
inline constexpr std::chrono::milliseconds kProgressWindowDelay{500};

// Lives for the extraction. After `delay`, unless destroyed before, opens the progress window
// through `system` on a thread of its own; destroying it closes the window (waiting until it is
// gone) and ends that thread. A window that cannot be opened is no failure: the extraction goes
// on without one, and `log` gets why (on destruction, from the destroying thread). `system`,
// `log` and `progress` must outlive this object. Throws std::system_error when its thread cannot
// be started.
class DelayedProgressWindow {
 public:
  DelayedProgressWindow(System& system, RunLog& log, std::wstring title, ExtractionProgress& progress,
                        std::chrono::milliseconds delay = kProgressWindowDelay);
  DelayedProgressWindow(const DelayedProgressWindow&) = delete;
  DelayedProgressWindow& operator=(const DelayedProgressWindow&) = delete;
  ~DelayedProgressWindow();

 private:
  // The thread: waits out the delay, then holds the window open until the extraction is over.
  void showWhileExtracting(System& system, const std::wstring& title, ExtractionProgress& progress,
                           std::chrono::milliseconds delay);

  RunLog& log_;
  std::mutex mutex_;
  std::condition_variable extractionOver_;
  bool over_ = false;
  std::optional<std::string> windowFailure_;  // written by the thread, read after it has ended
  std::thread thread_;                        // last: it starts once everything above exists
};

}  // namespace zipstart
