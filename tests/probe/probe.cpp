// Stands in for a setup program: writes down exactly what it was started with and exits with the
// code it is told.
//   ZIPSTART_PROBE_REPORT  file to write the report to (UTF-8); no report when unset. After the
//                          "file:" lines it lists every regular file once more as
//                          "file-content: <bytes> <crc32, 8 hex digits> <relative path>".
//   ZIPSTART_PROBE_EXIT    exit code, decimal or 0x-prefixed hexadecimal; 0 when unset
//   ZIPSTART_PROBE_WAIT_MS milliseconds to stay running after the report
//   ZIPSTART_PROBE_START   a command line to start and leave running, as a setup hands over: its
//                          program (a relative one is looked for beside the probe) runs in the
//                          folder it lies in; the report gets "started-process-id: <id>"
//                          besides its own "process-id: <id>"
//   ZIPSTART_PROBE_HOLD    a file to create in the current directory, open without delete sharing,
//                          whose handle the started program inherits and keeps until it ends
// Started with options of its own, it plays such a started program instead:
//   --sleep MS             stays running for MS milliseconds
//   --read MS FILE OUT     after MS milliseconds writes to OUT "found: <FILE's bytes>", or "missing"
//                          when FILE (relative to the current directory) cannot be read
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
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

std::wstring selfPath() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return self;
}

void writeReport(const std::wstring& reportPath, DWORD startedId) {
  std::string report = "process-id: " + std::to_string(GetCurrentProcessId()) + "\n";
  if (startedId != 0) report += "started-process-id: " + std::to_string(startedId) + "\n";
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

// What a second stage does: reads a file of the payload a while after the first stage ended.
int readLater(DWORD milliseconds, const fs::path& file, const fs::path& output) {
  Sleep(milliseconds);
  std::ifstream in(file.wstring().c_str(), std::ios::binary);
  std::ofstream out(output.wstring().c_str(), std::ios::binary);
  if (!in.is_open())
    out << "missing";
  else
    out << "found: " << std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return 0;
}

// Holds `name` open the way a helper that is still closing its files would.
HANDLE holdFile(const std::wstring& name) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  return CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr);
}

// Starts `commandLine` in its program's folder and returns its process id; 0 when it did not start.
DWORD startAndLeave(std::wstring commandLine) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(commandLine.c_str(), &argc);
  const fs::path program = fs::absolute(argv[0], fs::path(selfPath()).parent_path());
  LocalFree(argv);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      program.parent_path().c_str(), &startup, &process))
    return 0;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return process.dwProcessId;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  const std::wstring option = argc > 1 ? argv[1] : L"";
  if (argc == 3 && option == L"--sleep") {
    Sleep(std::wcstoul(argv[2], nullptr, 10));
    return 0;
  }
  if (argc == 5 && option == L"--read") return readLater(std::wcstoul(argv[2], nullptr, 10), argv[3], argv[4]);
  LocalFree(argv);
  const std::wstring held = environmentValue(L"ZIPSTART_PROBE_HOLD");
  const HANDLE heldFile = held.empty() ? INVALID_HANDLE_VALUE : holdFile(held);
  const std::wstring start = environmentValue(L"ZIPSTART_PROBE_START");
  const DWORD startedId = start.empty() ? 0 : startAndLeave(start);
  if (heldFile != INVALID_HANDLE_VALUE) CloseHandle(heldFile);
  const std::wstring reportPath = environmentValue(L"ZIPSTART_PROBE_REPORT");
  if (!reportPath.empty()) writeReport(reportPath, startedId);
  const std::wstring waitMs = environmentValue(L"ZIPSTART_PROBE_WAIT_MS");
  if (!waitMs.empty()) Sleep(std::wcstoul(waitMs.c_str(), nullptr, 10));
  const std::wstring exitCode = environmentValue(L"ZIPSTART_PROBE_EXIT");
  return exitCode.empty() ? 0 : static_cast<int>(std::wcstoul(exitCode.c_str(), nullptr, 0));
}
