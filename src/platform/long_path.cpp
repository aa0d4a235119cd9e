#include "platform/long_path.h"

#include <windows.h>

#include <cwchar>

#include "platform/owned_handle.h"

namespace zipstart {

std::wstring fullPathOf(const std::wstring& path) {
  std::wstring buffer(kLongestPath, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), kLongestPath, buffer.data(), nullptr);
  if (length == 0 || length >= kLongestPath) return path;
  buffer.resize(length);
  return buffer;
}

std::wstring longPathOf(const std::wstring& path) {
  std::wstring buffer(kLongestPath, L'\0');
  const DWORD length = GetLongPathNameW(path.c_str(), buffer.data(), kLongestPath);
  if (length == 0 || length >= kLongestPath) return path;
  buffer.resize(length);
  return buffer;
}

std::wstring finalPathOf(const std::wstring& path) {
  const HANDLE opened =
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return {};
  const OwnedHandle handle(opened);
  return finalPathOfHandle(handle.get());
}

bool isOnNetworkShare(void* object) {
  constexpr const wchar_t* kRemotePrefix = L"\\\\?\\UNC\\";
  const std::wstring path = finalPathOfHandle(object);
  return path.empty() || path.compare(0, std::wcslen(kRemotePrefix), kRemotePrefix) == 0;
}

std::wstring finalPathOfHandle(void* object) {
  std::wstring buffer(kLongestPath, L'\0');
  const DWORD length = GetFinalPathNameByHandleW(object, buffer.data(), kLongestPath, 0);
  if (length == 0 || length >= kLongestPath) return {};
  buffer.resize(length);
  return buffer;
}

}  // namespace zipstart
