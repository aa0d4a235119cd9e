#include "platform/private_descriptor.h"

#include <sddl.h>

#include <vector>

#include "launcher/seam/system.h"
#include "launcher/work_dir/private_access.h"
#include "platform/owned_handle.h"

namespace zipstart {

namespace {

// The text form of `sid`; empty when it cannot be converted.
std::wstring sidText(PSID sid) {
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return {};
  const std::wstring result = text;
  LocalFree(text);
  return result;
}

}  // namespace

std::wstring tokenOwnerSid() {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened))
    throw SystemError(GetLastError(), "opening the process token");
  const OwnedHandle token(opened);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenOwner, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token.get(), TokenOwner, buffer.data(), size, &size))
    throw SystemError(GetLastError(), "reading the token owner");
  const std::wstring owner = sidText(reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner);
  if (owner.empty()) throw SystemError(GetLastError(), "converting the token owner");
  return owner;
}

std::wstring protectionOf(HANDLE object) {
  constexpr SECURITY_INFORMATION kWhat = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  // Not GetSecurityInfo: Windows 8 and later forward it to NTMARTA, which is not one of the DLLs
  // Windows always takes from System32, so a static import of it could load one planted beside
  // the launcher.
  DWORD size = 0;
  GetKernelObjectSecurity(object, kWhat, nullptr, 0, &size);
  std::vector<unsigned char> descriptor(size);
  if (size == 0 || !GetKernelObjectSecurity(object, kWhat, descriptor.data(), size, &size)) return {};
  wchar_t* text = nullptr;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.data(), SDDL_REVISION_1, kWhat, &text, nullptr))
    return {};
  const std::wstring result = text;
  LocalFree(text);
  return result;
}

PrivateDescriptor::PrivateDescriptor() {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(privateDirectorySddl(tokenOwnerSid()).c_str(),
                                                            SDDL_REVISION_1, &descriptor, nullptr))
    throw SystemError(GetLastError(), "building the access list");
  descriptor_.reset(descriptor);
  attributes_ = {sizeof attributes_, descriptor, FALSE};
}

}  // namespace zipstart
