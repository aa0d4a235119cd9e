// Stands in for a setup program: writes down exactly what it was started with and exits with the
// code it is told.
//   ZIPSTART_PROBE_REPORT  file to write the report to (UTF-8); no report when unset
//   ZIPSTART_PROBE_EXIT    exit code, decimal or 0x-prefixed hexadecimal; 0 when unset
//   ZIPSTART_PROBE_WAIT_MS milliseconds to stay running after the report
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <fstream>
#include <string>

#include <boost/filesystem.hpp>

namespace fs = boost::filesystem;

namespace {

std::wstring environmentValue(const wchar_t* name) {
  wchar_t buffer[32768];
  const DWORD length = GetEnvironmentVariableW(name, buffer, sizeof buffer / sizeof *buffer);
  return length == 0 ? std::wstring() : std::wstring(buffer, length);
}

std::string utf8(const std::wstring& text) {
  std::string result(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), static_cast<int>(result.size()), nullptr, nullptr);
  return result;
}

void writeReport(const std::wstring& reportPath) {
  std::string report;
  // A command line ends at its first NUL: the length shows exactly where it ended.
  const std::wstring commandLine = GetCommandLineW();
  report += "command-line-length: " + std::to_string(commandLine.size()) + "\n";
  report += "command-line: " + utf8(commandLine) + "\n";
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  report += "argc: " + std::to_string(argc) + "\n";
  for (int i = 0; i < argc; ++i)
    report += "argv[" + std::to_string(i) + "]: " + utf8(argv[i]) + "\n";
  LocalFree(argv);
  const fs::path current = fs::current_path();
  report += "current-directory: " + utf8(current.wstring()) + "\n";
  for (fs::recursive_directory_iterator entry(current), end; entry != end; ++entry) {
    const std::wstring relative = entry->path().wstring().substr(current.wstring().size() + 1);
    report += "file: " + utf8(relative) + (fs::is_directory(entry->status()) ? "\\" : "") + "\n";
  }
  std::ofstream(reportPath.c_str(), std::ios::binary) << report;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  const std::wstring reportPath = environmentValue(L"ZIPSTART_PROBE_REPORT");
  if (!reportPath.empty())
    writeReport(reportPath);
  const std::wstring waitMs = environmentValue(L"ZIPSTART_PROBE_WAIT_MS");
  if (!waitMs.empty())
    Sleep(std::wcstoul(waitMs.c_str(), nullptr, 10));
  const std::wstring exitCode = environmentValue(L"ZIPSTART_PROBE_EXIT");
  return exitCode.empty() ? 0 : static_cast<int>(std::wcstoul(exitCode.c_str(), nullptr, 0));
}
