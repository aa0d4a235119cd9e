#include "platform/progress_window.h"

#include "launcher/seam/resource_ids.h"
#include "launcher/seam/system.h"
#include "platform/last_error.h"
#include "platform/progress_layout.h"
#include "platform/user_language.h"

namespace zipstart {

namespace {

// A few updates a second: the bar moves smoothly, the launcher's threads are hardly disturbed.
constexpr UINT kRefreshMilliseconds = 250;
constexpr UINT_PTR kRefreshTimer = 1;
// Posted by the launcher's thread: the window is destroyed on its own thread.
constexpr UINT kCloseMessage = WM_APP + 1;
constexpr int kAmountId = 100;
constexpr int kBarId = 101;
// Not topmost, and framed like a dialog: a caption with the title and a close box, no resizing.
constexpr DWORD kWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kWindowExStyle = WS_EX_DLGMODALFRAME;

bool registerWindowClass(HINSTANCE module, WNDPROC procedure) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.hInstance = module;
  windowClass.lpszClassName = kProgressWindowClass;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hIcon = LoadIconW(module, MAKEINTRESOURCEW(IDI_APPLICATION_ICON));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpfnWndProc = procedure;
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The window's outer rectangle for `client`, centred in the primary screen's work area.
RECT centredWindow(SIZE client) {
  RECT frame = {0, 0, client.cx, client.cy};
  AdjustWindowRectEx(&frame, kWindowStyle, FALSE, kWindowExStyle);
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const LONG width = frame.right - frame.left;
  const LONG height = frame.bottom - frame.top;
  const LONG left = work.left + (work.right - work.left - width) / 2;
  const LONG top = work.top + (work.bottom - work.top - height) / 2;
  return {left, top, left + width, top + height};
}

}  // namespace

WindowsProgressWindow::WindowsProgressWindow(const std::wstring& title, ExtractionProgress& progress)
    : progress_(progress), words_(progressWords(userLanguage())) {
  std::promise<DWORD> opened;
  std::future<DWORD> result = opened.get_future();
  thread_ = std::thread([this, &title, &opened] { run(title, opened); });
  const DWORD error = result.get();
  if (error != 0) {
    thread_.join();
    throw SystemError(error, "opening the progress window");
  }
}

WindowsProgressWindow::~WindowsProgressWindow() {
  // A full message queue is the only reason a post fails; the thread then ends without the window.
  if (!PostMessageW(window_, kCloseMessage, 0, 0)) PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
  thread_.join();
}

void WindowsProgressWindow::run(const std::wstring& title, std::promise<DWORD>& opened) {
  threadId_ = GetCurrentThreadId();
  const DWORD error = open(title);
  opened.set_value(error);  // `opened` and `title` may be gone from here on
  if (error != 0) return;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Gives the window a dialog's keys: Esc for Cancel, Tab, Enter on the focused button.
    if (IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

DWORD WindowsProgressWindow::open(const std::wstring& title) {
  // Sizes in real pixels, so that the text is sharp at any scaling rather than stretched.
  SetProcessDPIAware();
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return lastErrorOr(kNoReasonGiven);
  font_.reset(CreateFontIndirectW(&metrics.lfMessageFont));
  if (!font_) return lastErrorOr(kNoReasonGiven);

  const HINSTANCE module = GetModuleHandleW(nullptr);
  if (!registerWindowClass(module, &windowProcedure)) return lastErrorOr(kNoReasonGiven);
  window_ = CreateWindowExW(kWindowExStyle, kProgressWindowClass, title.c_str(), kWindowStyle, 0, 0, 0, 0, nullptr,
                            nullptr, module, this);
  if (window_ == nullptr) return lastErrorOr(kNoReasonGiven);

  TEXTMETRICW text = {};
  const HDC context = GetDC(window_);
  const HGDIOBJ previous = SelectObject(context, font_.get());
  GetTextMetricsW(context, &text);
  SelectObject(context, previous);
  ReleaseDC(window_, context);
  const ProgressLayout layout = progressLayout(text.tmAveCharWidth, text.tmHeight);

  amount_ = addControl(L"STATIC", SS_LEFT | SS_NOPREFIX, layout.amount, L"", kAmountId);
  // Drawn here; its text, the percentage, is what a screen reader reads for it.
  bar_ = addControl(L"STATIC", SS_OWNERDRAW, layout.bar, L"", kBarId);
  cancel_ = addControl(L"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, layout.cancel, words_.cancel, IDCANCEL);
  if (amount_ == nullptr || bar_ == nullptr || cancel_ == nullptr) {
    const DWORD error = lastErrorOr(kNoReasonGiven);
    DestroyWindow(window_);
    return error;
  }
  refresh();
  const RECT place = centredWindow(layout.client);
  SetWindowPos(window_, HWND_TOP, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_NOACTIVATE);
  SetTimer(window_, kRefreshTimer, kRefreshMilliseconds, nullptr);
  // Not activated: the launcher keeps its right to hand the foreground to the setup it starts.
  ShowWindow(window_, SW_SHOWNOACTIVATE);
  return 0;
}

HWND WindowsProgressWindow::addControl(const wchar_t* className, DWORD style, const RECT& place, const wchar_t* text,
                                       int id) {
  const HWND control =
      CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                      place.right - place.left, place.bottom - place.top, window_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (control != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  return control;
}

LRESULT CALLBACK WindowsProgressWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The object comes with the window's first message; what comes before it has the default answer.
  if (message == WM_NCCREATE)
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
  auto* self = reinterpret_cast<WindowsProgressWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->handle(window, message, wParam, lParam);
}

LRESULT WindowsProgressWindow::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      refresh();
      return 0;
    case WM_DRAWITEM:
      drawBar(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) cancel();
      return 0;
    case WM_CLOSE:  // the close box, Alt+F4: the same as Cancel; the launcher closes the window
      cancel();
      return 0;
    case kCloseMessage:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      KillTimer(window, kRefreshTimer);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void WindowsProgressWindow::refresh() {
  const std::uint64_t done = progress_.done();
  const std::uint64_t total = progress_.total();
  const std::wstring amount = amountText(words_, done, total);
  if (amount != shownAmount_) {
    SetWindowTextW(amount_, amount.c_str());
    shownAmount_ = amount;
  }
  SetWindowTextW(bar_, percentText(done, total).c_str());
  InvalidateRect(bar_, nullptr, FALSE);
}

void WindowsProgressWindow::drawBar(const DRAWITEMSTRUCT& item) const {
  RECT inside = item.rcItem;
  FrameRect(item.hDC, &inside, GetSysColorBrush(COLOR_BTNSHADOW));
  InflateRect(&inside, -1, -1);
  RECT filled = inside;
  filled.right = inside.left + filledWidth(inside.right - inside.left, progress_.done(), progress_.total());
  RECT rest = inside;
  rest.left = filled.right;
  FillRect(item.hDC, &filled, GetSysColorBrush(COLOR_HIGHLIGHT));
  FillRect(item.hDC, &rest, GetSysColorBrush(COLOR_WINDOW));
}

void WindowsProgressWindow::cancel() {
  progress_.cancel();
  // Pressed once is enough: the extraction stops at its next file and the launcher closes this.
  EnableWindow(cancel_, FALSE);
}

}  // namespace zipstart
