#include "platform/private_descriptor.h"

#include <sddl.h>

#include <memory>
#include <vector>

#include "launcher/seam/system.h"
#include "launcher/work_dir/private_access.h"
#include "platform/long_path.h"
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

namespace {

struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

bool keepsAccessLists(HANDLE object) {
  DWORD flags = 0;
  return GetVolumeInformationByHandleW(object, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
         (flags & FILE_PERSISTENT_ACLS) != 0;
}

bool isWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type) {
  BYTE known[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof known;
  return CreateWellKnownSid(type, nullptr, known, &size) && EqualSid(sid, known);
}

// Whether every entry of the access list of `object` allows, and allows only SYSTEM, the
// Administrators or the token's owner. Read in binary, not as text: Windows may write a SID of
// its own domain as an alias.
bool allowsOnlyPrivate(HANDLE object) {
  DWORD size = 0;
  GetKernelObjectSecurity(object, DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  std::vector<unsigned char> descriptor(size);
  if (size == 0 || !GetKernelObjectSecurity(object, DACL_SECURITY_INFORMATION, descriptor.data(), size, &size))
    return false;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  ACL* dacl = nullptr;
  if (!GetSecurityDescriptorDacl(descriptor.data(), &present, &dacl, &defaulted) || !present || dacl == nullptr)
    return false;  // no access list at all admits everyone
  PSID owner = nullptr;
  if (!ConvertStringSidToSidW(tokenOwnerSid().c_str(), &owner)) return false;
  const std::unique_ptr<void, LocalFreer> ownedOwner(owner);
  for (DWORD index = 0; index < dacl->AceCount; ++index) {
    void* entry = nullptr;
    if (!GetAce(dacl, index, &entry)) return false;
    const auto* header = static_cast<ACE_HEADER*>(entry);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) return false;
    PSID trustee = &static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart;
    if (!EqualSid(trustee, owner) && !isWellKnown(trustee, WinLocalSystemSid) &&
        !isWellKnown(trustee, WinBuiltinAdministratorsSid))
      return false;
  }
  return true;
}

// Wine derives every access list from Unix permissions, so the one asked for never reads back
// there; nor is there anyone for it to keep out, since every program runs as the one Unix user.
// Only Wine's ntdll exports wine_get_version, and no program can add an export to System32's.
bool accessListsAreDerived() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

}  // namespace

std::string privacyFlawOf(HANDLE object) {
  if (isOnNetworkShare(object)) return "its volume is a network share";
  if (!keepsAccessLists(object)) return "its volume keeps no access lists";
  if (!accessListsAreDerived() && !allowsOnlyPrivate(object))
    return "its access list as read back admits others than SYSTEM, the Administrators and its owner";
  return {};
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
