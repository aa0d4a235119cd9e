#include "window_reader.h"

#include <fstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

constexpr std::chrono::milliseconds kPollInterval{50};
constexpr UINT kReplyMilliseconds = 5000;  // a window that does not answer in time has hung
constexpr int kMaxClassName = 256;
constexpr WORD kBitmapFileType = 0x4D42;  // "BM"
constexpr WORD kBitsPerPixel = 24;

struct Search {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK collectWindowOfProcess(HWND window, LPARAM searchParameter) {
  auto& search = *reinterpret_cast<Search*>(searchParameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search.processId) search.found.push_back(window);
  return TRUE;
}

BOOL CALLBACK collectChild(HWND window, LPARAM children) {
  reinterpret_cast<std::vector<HWND>*>(children)->push_back(window);
  return TRUE;
}

bool hasEnded(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }

}  // namespace

std::vector<HWND> windowsOf(HANDLE process) {
  Search search{GetProcessId(process), {}};
  EnumWindows(collectWindowOfProcess, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND waitForWindow(HANDLE process, const wchar_t* className, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end && !hasEnded(process)) {
    for (const HWND window : windowsOf(process))
      if (classOf(window) == className) return window;
    std::this_thread::sleep_for(kPollInterval);
  }
  return nullptr;
}

std::wstring textOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kReplyMilliseconds, &length)) return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                           kReplyMilliseconds, &copied))
    return {};
  text.resize(copied);
  return text;
}

std::wstring classOf(HWND window) {
  wchar_t name[kMaxClassName] = {};
  return std::wstring(name, GetClassNameW(window, name, kMaxClassName));
}

std::vector<HWND> childrenOf(HWND window) {
  std::vector<HWND> children;
  EnumChildWindows(window, collectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

void saveScreenshot(HWND window, const boost::filesystem::path& file) {
  RECT place = {};
  GetWindowRect(window, &place);
  const int width = place.right - place.left;
  const int height = place.bottom - place.top;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
  SelectObject(memory, previous);

  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;  // bottom-up, as BMP files store rows
  header.biPlanes = 1;
  header.biBitCount = kBitsPerPixel;
  header.biCompression = BI_RGB;
  const DWORD rowBytes = ((width * kBitsPerPixel + 31) / 32) * 4;
  std::string pixels(static_cast<std::size_t>(rowBytes) * height, '\0');
  const int rows =
      GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (rows != height) throw std::runtime_error("the screen's pixels could not be read");

  BITMAPFILEHEADER fileHeader = {};
  fileHeader.bfType = kBitmapFileType;
  fileHeader.bfOffBits = sizeof fileHeader + sizeof header;
  fileHeader.bfSize = fileHeader.bfOffBits + static_cast<DWORD>(pixels.size());
  std::ofstream out(file.wstring().c_str(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&fileHeader), sizeof fileHeader);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace e2e
