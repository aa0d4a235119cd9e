#include "platform/program_file.h"

#include <tlhelp32.h>

#include "launcher/names/inside_folder.h"
#include "platform/long_path.h"
#include "platform/owned_handle.h"

namespace zipstart {

std::wstring programFileOf(HANDLE process) {
  std::wstring name(kLongestPath, L'\0');
  DWORD length = kLongestPath;
  if (!QueryFullProcessImageNameW(process, 0, name.data(), &length)) return {};
  name.resize(length);
  return longPathOf(name);
}

bool liesInsideAny(const std::wstring& file, const std::vector<std::wstring>& folders) {
  for (const std::wstring& folder : folders)
    if (liesInside(file, folder)) return true;
  return false;
}

bool anyProgramRunsInside(const std::vector<std::wstring>& folders) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return true;
  const OwnedHandle processes(snapshot);
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(processes.get(), &entry); more; more = Process32NextW(processes.get(), &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) continue;
    const OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    if (process && liesInsideAny(programFileOf(process.get()), folders)) return true;
  }
  return false;
}

}  // namespace zipstart
