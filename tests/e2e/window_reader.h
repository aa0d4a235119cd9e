// Looking at another process's windows as a user or a screen reader would: finding them, reading
// their text, and what the screen shows of them.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace e2e {

// Every top-level window the process `process` owns now, shown or not.
std::vector<HWND> windowsOf(HANDLE process);

// The first top-level window of class `className` that `process` owns, looked for a few times a
// second until it appears, `process` ends or `limit` has passed; null if none appeared.
HWND waitForWindow(HANDLE process, const wchar_t* className, std::chrono::milliseconds limit);

// The window's text, asked of the window itself, as a screen reader asks it.
std::wstring textOf(HWND window);
std::wstring classOf(HWND window);
std::vector<HWND> childrenOf(HWND window);

// Saves the screen's pixels where `window` is as a 24-bit BMP file.
void saveScreenshot(HWND window, const boost::filesystem::path& file);

}  // namespace e2e
