// The progress window on Windows: USER32 controls and GDI32 fonts only, on a thread of its own.
#pragma once

#include <windows.h>

#include <future>
#include <memory>
#include <string>
#include <thread>

#include "launcher/progress/extraction_progress.h"
#include "launcher/progress/progress_text.h"
#include "launcher/progress/progress_window.h"

namespace zipstart {

// The window's class name, by which tests and accessibility tools find it.
inline constexpr const wchar_t* kProgressWindowClass = L"ZipstartProgress";

// A window titled with the payload's title that shows an ExtractionProgress: "n MB of m MB", a bar
// drawn here (no common-controls library), a Cancel button, in the message font and at the
// display's scaling. See System::openProgressWindow for the contract.
class WindowsProgressWindow : public ProgressWindow {
 public:
  // Opens the window; throws SystemError when it cannot, with nothing left open.
  WindowsProgressWindow(const std::wstring& title, ExtractionProgress& progress);
  WindowsProgressWindow(const WindowsProgressWindow&) = delete;
  WindowsProgressWindow& operator=(const WindowsProgressWindow&) = delete;
  ~WindowsProgressWindow() override;

 private:
  struct FontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
  };

  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // `window` is window_, which is not yet set while the window is being created.
  LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The window's thread: opens it, reports to `opened` (0 or the error code), runs its messages.
  void run(const std::wstring& title, std::promise<DWORD>& opened);
  DWORD open(const std::wstring& title);
  HWND addControl(const wchar_t* className, DWORD style, const RECT& place, const wchar_t* text, int id);
  void refresh();
  void drawBar(const DRAWITEMSTRUCT& item) const;
  void cancel();

  ExtractionProgress& progress_;
  const ProgressWords& words_;
  std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter> font_;
  HWND window_ = nullptr;
  HWND amount_ = nullptr;
  HWND bar_ = nullptr;
  HWND cancel_ = nullptr;
  std::wstring shownAmount_;
  DWORD threadId_ = 0;
  std::thread thread_;
};

}  // namespace zipstart
