#include "platform/private_directory.h"

#include <windows.h>

#include <sddl.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/private_access.h"
#include "launcher/system.h"

namespace zipstart {

namespace {

[[noreturn]] void fail(const char* step, const boost::filesystem::path& path) {
  throw SystemError(GetLastError(), step, path);
}

struct LocalMemory {
  void operator()(void* memory) const { LocalFree(memory); }
};

std::wstring tokenOwnerSid(const boost::filesystem::path& path) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) fail("opening the process token", path);
  DWORD size = 0;
  GetTokenInformation(token, TokenOwner, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  const BOOL read = GetTokenInformation(token, TokenOwner, buffer.data(), size, &size);
  CloseHandle(token);
  if (!read) fail("reading the token owner", path);
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner, &text))
    fail("converting the token owner", path);
  const std::unique_ptr<wchar_t, LocalMemory> owned(text);
  return text;
}

}  // namespace

void createPrivateDirectory(const boost::filesystem::path& path, CreateDirectoryCall create) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(privateDirectorySddl(tokenOwnerSid(path)).c_str(),
                                                            SDDL_REVISION_1, &descriptor, nullptr))
    fail("building the access list", path);
  const std::unique_ptr<void, LocalMemory> owned(descriptor);
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
  if (!create(path.c_str(), &attributes)) fail("creating the working directory", path);
}

}  // namespace zipstart
