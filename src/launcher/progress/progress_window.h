// The progress window as the launcher holds it: open while it lives.
#pragma once

namespace zipstart {

// A window that shows an ExtractionProgress (see System::openProgressWindow). Destroying it
// closes the window and returns once it is gone.
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
};

}  // namespace zipstart
