/*
 * Judges a path by its text alone, without asking the system. The path is first brought to
 * backslashes; then its beginning is tested for device namespaces and pipe shares, and its last
 * component for a reserved device name. Either finding is enough.
 */
#include "launcher/names/device_paths.h"

#include <algorithm>
#include <array>
#include <cwctype>

#include "launcher/names/device_names.h"
#include "launcher/names/report_text.h"

namespace zipstart {

namespace {

constexpr const wchar_t* kDeviceNamespace = L"\\\\.\\";
constexpr const wchar_t* kObjectNamespace = L"\\??\\";
constexpr const wchar_t* kExtendedPrefix = L"\\\\?\\";
constexpr const wchar_t* kExtendedShare = L"UNC\\";
constexpr const wchar_t* kSharePrefix = L"\\\\";
// The shares every Windows server offers that lead to pipes and mailslots rather than files.
const std::array<std::wstring, 2> kIpcShares = {L"PIPE", L"MAILSLOT"};

std::wstring upper(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towupper(c); });
  return text;
}

bool startsWith(const std::wstring& text, const std::wstring& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool isDriveRoot(const std::wstring& text) {
  return text.size() >= 3 && std::iswalpha(text[0]) && text[1] == L':' && text[2] == L'\\';
}

// The share of a "server\share\..." path (without the leading separators), upper case.
std::wstring shareOf(const std::wstring& serverAndRest) {
  const std::size_t server = serverAndRest.find(L'\\');
  if (server == std::wstring::npos) return {};
  // Without a second separator the count is huge and substr stops at the end of the text:
  // "server\pipe" gives "PIPE", as does "server\pipe\x".
  return upper(serverAndRest.substr(server + 1, serverAndRest.find(L'\\', server + 1) - server - 1));
}

bool isIpcShare(const std::wstring& serverAndRest) {
  const std::wstring share = shareOf(serverAndRest);
  return std::find(kIpcShares.begin(), kIpcShares.end(), share) != kIpcShares.end();
}

bool hasDeviceForm(const std::wstring& path) {
  // The order matters: these prefixes and the extended one may also begin with the two backslashes
  // of a share, so the plain share test has to come last.
  if (startsWith(path, kDeviceNamespace) || startsWith(path, kObjectNamespace)) return true;
  if (startsWith(path, kExtendedPrefix)) {
    const std::wstring rest = path.substr(std::wcslen(kExtendedPrefix));
    if (isDriveRoot(rest)) return false;
    // After the extended prefix only a drive or a share is accepted, so an unknown form counts as
    // a device. "UNC\server\pipe\x" goes on to the share test as "server\pipe\x".
    if (!startsWith(upper(rest), kExtendedShare)) return true;
    return isIpcShare(rest.substr(std::wcslen(kExtendedShare)));
  }
  return startsWith(path, kSharePrefix) && isIpcShare(path.substr(std::wcslen(kSharePrefix)));
}

}  // namespace

bool isDeviceOrPipePath(const std::wstring& path) {
  std::wstring normal = path;
  std::replace(normal.begin(), normal.end(), L'/', L'\\');
  // The colon counts as a separator so that "C:NUL" yields "NUL". A path that ends in a separator
  // yields an empty component, which is no device name.
  const std::size_t lastSeparator = normal.find_last_of(L"\\:");
  const std::wstring last = lastSeparator == std::wstring::npos ? normal : normal.substr(lastSeparator + 1);
  return hasDeviceForm(normal) || isReservedDeviceName(utf8Of(last));
}

}  // namespace zipstart
