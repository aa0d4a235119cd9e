// The working directory's access list as the system reports it for the created directory.
#include <windows.h>

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <boost/filesystem/operations.hpp>
#include <memory>
#include <string>
#include <vector>

#include "fresh_folder.h"
#include "launcher/seam/system.h"
#include "platform/held_folder.h"
#include "platform/private_directory.h"

namespace fs = boost::filesystem;

namespace {

struct LocalMemory {
  void operator()(void* memory) const { LocalFree(memory); }
};

std::wstring sidText(PSID sid) {
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return L"?";
  const std::unique_ptr<wchar_t, LocalMemory> owned(text);
  return text;
}

std::wstring tokenOwner() {
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  DWORD size = 0;
  GetTokenInformation(token, TokenOwner, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  GetTokenInformation(token, TokenOwner, buffer.data(), size, &size);
  CloseHandle(token);
  return sidText(reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner);
}

// One allowed entry of a DACL: who, what and how it is inherited.
struct Grant {
  std::wstring trustee;
  ACCESS_MASK access;
  BYTE inheritance;
  bool operator==(const Grant& other) const {
    return trustee == other.trustee && access == other.access && inheritance == other.inheritance;
  }
};

struct AccessList {
  bool isProtected = false;
  bool onlyAllowedEntries = true;
  std::vector<Grant> grants;
};

AccessList accessListOf(PSECURITY_DESCRIPTOR descriptor) {
  AccessList access;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  access.isProtected = (control & SE_DACL_PROTECTED) != 0;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
  for (DWORD index = 0; dacl != nullptr && index < dacl->AceCount; ++index) {
    void* entry = nullptr;
    GetAce(dacl, index, &entry);
    const auto* header = static_cast<ACE_HEADER*>(entry);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
      access.onlyAllowedEntries = false;
      continue;
    }
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    access.grants.push_back({sidText(&allowed->SidStart), allowed->Mask, header->AceFlags});
  }
  return access;
}

// What the file system reports for `path`.
AccessList reportedAccess(const fs::path& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD result = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                             nullptr, nullptr, &descriptor);
  EXPECT_EQ(result, static_cast<DWORD>(ERROR_SUCCESS));
  const std::unique_ptr<void, LocalMemory> owned(descriptor);
  return accessListOf(descriptor);
}

void expectPrivate(const AccessList& access) {
  constexpr BYTE inherited = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
  std::vector<Grant> expected = {{L"S-1-5-18", FILE_ALL_ACCESS, inherited},
                                 {L"S-1-5-32-544", FILE_ALL_ACCESS, inherited}};
  if (tokenOwner() != L"S-1-5-32-544") expected.push_back({tokenOwner(), FILE_ALL_ACCESS, inherited});
  EXPECT_TRUE(access.isProtected) << "inherits from the temporary directory";
  EXPECT_TRUE(access.onlyAllowedEntries);
  EXPECT_TRUE(access.grants == expected) << access.grants.size() << " entries";
}

bool runtimeIsWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// What reached the create call: whether it carried a security descriptor, and its access list.
bool descriptorPassed = false;
AccessList accessPassed;
NTSTATUS NTAPI recordingCreate(HANDLE* handle, ACCESS_MASK access, OBJECT_ATTRIBUTES* object, IO_STATUS_BLOCK* status,
                               LARGE_INTEGER* size, ULONG attributes, ULONG share, ULONG disposition, ULONG options,
                               void* extended, ULONG extendedLength) {
  descriptorPassed = object->SecurityDescriptor != nullptr;
  if (descriptorPassed) accessPassed = accessListOf(object->SecurityDescriptor);
  return NtCreateFile(handle, access, object, status, size, attributes, share, disposition, options, extended,
                      extendedLength);
}

TEST(PrivateDirectoryTest, HandsTheSystemAnAccessListForOnlySystemAdministratorsAndTheOwner) {
  const zipstart::WindowsHeldFolder parent(freshFolder("access-passed"));
  zipstart::createPrivateDirectory(parent, L"work", recordingCreate);
  ASSERT_TRUE(descriptorPassed) << "created with the temporary directory's inherited access list";
  expectPrivate(accessPassed);
}

// Wine keeps no access lists on disk; Windows does, and there the created directory must show it.
TEST(PrivateDirectoryTest, TheCreatedDirectoryReportsThatAccessList) {
  const fs::path folder = freshFolder("access-reported");
  const zipstart::WindowsHeldFolder parent(folder);
  const fs::path workDir = folder / "work";
  zipstart::createPrivateDirectory(parent, L"work");
  if (runtimeIsWine()) GTEST_SKIP() << "Wine derives access lists from Unix permissions instead of keeping them";
  expectPrivate(reportedAccess(workDir));
}

TEST(PrivateDirectoryTest, NeverOpensAnExistingDirectory) {
  const fs::path folder = freshFolder("exclusive");
  const zipstart::WindowsHeldFolder parent(folder);
  fs::create_directory(folder / "work");
  try {
    zipstart::createPrivateDirectory(parent, L"work");
    ADD_FAILURE() << "an existing directory was taken";
  } catch (const zipstart::SystemError& error) {
    EXPECT_EQ(error.code(), zipstart::kErrorAlreadyExists);
    EXPECT_EQ(error.path(), parent.path() / "work");
  }
}

}  // namespace
