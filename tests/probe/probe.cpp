// Stands in for a setup program: writes down exactly what it was started with and exits with the
// code it is told.
//   ZIPSTART_PROBE_REPORT  file to write the report to (UTF-8); no report when unset. After the
//                          "file:" lines it lists every regular file once more as
//                          "file-content: <bytes> <crc32, 8 hex digits> <relative path>".
//   ZIPSTART_PROBE_EXIT    exit code, decimal or 0x-prefixed hexadecimal; 0 when unset
//   ZIPSTART_PROBE_WAIT_MS milliseconds to stay running after the report
//   ZIPSTART_PROBE_HOLD_MS leave behind a child process that keeps "held.txt" in the current
//                          directory open, without delete sharing, for that many milliseconds
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <string>

#include <boost/crc.hpp>
#include <boost/filesystem.hpp>

namespace fs = boost::filesystem;

namespace {

std::wstring environmentValue(const wchar_t* name) {
  wchar_t buffer[32768];
  const DWORD length = GetEnvironmentVariableW(name, buffer, sizeof buffer / sizeof *buffer);
  return length == 0 ? std::wstring() : std::wstring(buffer, length);
}

// Size and CRC-32 of a file, so a test can tell an exact tree from one that merely has the names.
std::string contentSummary(const fs::path& file) {
  std::ifstream in(file.wstring().c_str(), std::ios::binary);
  boost::crc_32_type crc;
  std::uintmax_t size = 0;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    crc.process_bytes(buffer, static_cast<std::size_t>(in.gcount()));
    size += static_cast<std::uintmax_t>(in.gcount());
  }
  char crcText[9];
  std::snprintf(crcText, sizeof crcText, "%08x", static_cast<unsigned>(crc.checksum()));
  return std::to_string(size) + " " + crcText;
}

std::string utf8(const std::wstring& text) {
  std::string result(
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                      static_cast<int>(result.size()), nullptr, nullptr);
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
  for (int i = 0; i < argc; ++i) report += "argv[" + std::to_string(i) + "]: " + utf8(argv[i]) + "\n";
  LocalFree(argv);
  const fs::path current = fs::current_path();
  report += "current-directory: " + utf8(current.wstring()) + "\n";
  for (fs::recursive_directory_iterator entry(current), end; entry != end; ++entry) {
    const std::wstring relative = entry->path().wstring().substr(current.wstring().size() + 1);
    report += "file: " + utf8(relative) + (fs::is_directory(entry->status()) ? "\\" : "") + "\n";
  }
  for (fs::recursive_directory_iterator entry(current), end; entry != end; ++entry) {
    if (!fs::is_regular_file(entry->status())) continue;
    const std::wstring relative = entry->path().wstring().substr(current.wstring().size() + 1);
    report += "file-content: " + contentSummary(entry->path()) + " " + utf8(relative) + "\n";
  }
  std::ofstream(reportPath.c_str(), std::ios::binary) << report;
}

}  // namespace

// The child started for ZIPSTART_PROBE_HOLD_MS: what a setup's own helper process might do.
void holdFileOpen(DWORD milliseconds) {
  HANDLE file = CreateFileW(L"held.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  Sleep(milliseconds);
  CloseHandle(file);
}

void startFileHolder(const std::wstring& milliseconds) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --hold " + milliseconds;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return;
  // Return only once the file is open, so the launcher's clean-up surely meets it.
  for (int tries = 0; tries < 200 && GetFileAttributesW(L"held.txt") == INVALID_FILE_ATTRIBUTES; ++tries) Sleep(10);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc == 3 && std::wstring(argv[1]) == L"--hold") {
    holdFileOpen(std::wcstoul(argv[2], nullptr, 10));
    return 0;
  }
  LocalFree(argv);
  const std::wstring reportPath = environmentValue(L"ZIPSTART_PROBE_REPORT");
  if (!reportPath.empty()) writeReport(reportPath);
  const std::wstring holdMs = environmentValue(L"ZIPSTART_PROBE_HOLD_MS");
  if (!holdMs.empty()) startFileHolder(holdMs);
  const std::wstring waitMs = environmentValue(L"ZIPSTART_PROBE_WAIT_MS");
  if (!waitMs.empty()) Sleep(std::wcstoul(waitMs.c_str(), nullptr, 10));
  const std::wstring exitCode = environmentValue(L"ZIPSTART_PROBE_EXIT");
  return exitCode.empty() ? 0 : static_cast<int>(std::wcstoul(exitCode.c_str(), nullptr, 0));
}
