#include "harness.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <boost/filesystem/operations.hpp>

namespace harness {

namespace {

std::map<std::string, fs::path>& buildProducts() {
  static std::map<std::string, fs::path> products;
  return products;
}

// Build products are named by their Unix paths; Wine maps the Unix root to drive Z:.
fs::path windowsPath(const std::string& path) {
  return fs::path(path.rfind('/', 0) == 0 ? "Z:" + path : path).make_preferred();
}

void check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what + " failed with error " + std::to_string(GetLastError()));
}

std::map<std::wstring, std::wstring> currentEnvironment() {
  std::map<std::wstring, std::wstring> variables;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
    const std::wstring text = entry;
    const auto equals = text.find(L'=', 1);  // Entries like "=C:=C:\" start with '='.
    if (equals != std::wstring::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  FreeEnvironmentStringsW(block);
  return variables;
}

std::wstring environmentBlock(const Environment& changes) {
  std::map<std::wstring, std::wstring> variables = currentEnvironment();
  for (const auto& [name, value] : changes) {
    if (value.empty())
      variables.erase(name);
    else
      variables[name] = value;
  }
  std::wstring block;
  for (const auto& [name, value] : variables) block += name + L"=" + value + L'\0';
  return block + L'\0';
}

}  // namespace

void stampLauncher(const fs::path& source, const fs::path& destination, const std::vector<Resource>& resources) {
  fs::create_directories(destination.parent_path());
  fs::copy_file(source, destination, fs::copy_option::overwrite_if_exists);
  if (resources.empty()) return;  // Rewriting the resources would drop any zero-byte one the image has.
  HANDLE update = BeginUpdateResourceW(destination.c_str(), FALSE);
  check(update != nullptr, "BeginUpdateResource");
  for (const Resource& resource : resources) {
    LPCSTR type = resource.type != nullptr ? resource.type : MAKEINTRESOURCEA(resource.numericType);
    check(UpdateResourceA(update, type, MAKEINTRESOURCEA(resource.id), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                          const_cast<char*>(resource.bytes.data()), static_cast<DWORD>(resource.bytes.size())),
          "UpdateResource");
  }
  check(EndUpdateResourceW(update, FALSE), "EndUpdateResource");
}

constexpr int kStartAttempts = 3;
constexpr DWORD kStartRetryPauseMs = 500;

HANDLE start(const fs::path& program, const std::wstring& arguments, const Environment& environment) {
  std::wstring commandLine = L"\"" + program.wstring() + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  std::wstring block = environmentBlock(environment);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // Wine now and then fails a start with ERROR_INTERNAL_ERROR on a heavily loaded host, before the
  // program runs at all: that is tried again, a few times, rather than taken for the program's
  // failure.
  BOOL started = FALSE;
  for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
    started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                             block.data(), nullptr, &startup, &process);
    if (started || GetLastError() != ERROR_INTERNAL_ERROR) break;
    Sleep(kStartRetryPauseMs);
  }
  check(started, "CreateProcess");
  CloseHandle(process.hThread);
  return process.hProcess;
}

std::uint32_t waitForExit(HANDLE process) {
  WaitForSingleObject(process, INFINITE);
  DWORD exitCode = 0;
  check(GetExitCodeProcess(process, &exitCode), "GetExitCodeProcess");
  CloseHandle(process);
  return exitCode;
}

std::vector<std::string> listTree(const fs::path& root) {
  std::vector<std::string> entries;
  if (!fs::exists(root)) return entries;
  for (fs::recursive_directory_iterator entry(root), end; entry != end; ++entry) {
    std::string relative = fs::relative(entry->path(), root).generic_string();
    entries.push_back(fs::is_directory(entry->symlink_status()) ? relative + "/" : relative);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file.wstring().c_str(), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string utf8(const std::wstring& text) {
  const int size = static_cast<int>(text.size());
  std::string result(WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, result.data(), static_cast<int>(result.size()), nullptr, nullptr);
  return result;
}

void rememberBuildProducts(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto equals = argument.find('=');
    if (argument.rfind("--", 0) == 0 && equals != std::string::npos)
      buildProducts()[argument.substr(2, equals - 2)] = windowsPath(argument.substr(equals + 1));
  }
}

fs::path buildProduct(const std::string& name) {
  const auto found = buildProducts().find(name);
  if (found == buildProducts().end()) throw std::runtime_error("no --" + name + "= on the command line");
  return found->second;
}

int countOption(const std::string& name, int fallback) {
  const auto found = buildProducts().find(name);
  return found == buildProducts().end() ? fallback : std::stoi(found->second.string());
}

}  // namespace harness
