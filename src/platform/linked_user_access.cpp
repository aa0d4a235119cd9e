/*
 * Tests a file's access list against the token linked to this process's own, without opening the
 * file again or impersonating anyone. The token and the file's security descriptor are fetched
 * separately and then handed to AccessCheck. A failure in either fetch arrives as an empty result
 * and ends in false.
 */
#include "platform/linked_user_access.h"

#include <vector>

#include "platform/owned_handle.h"

namespace zipstart {

namespace {

// An identification token: enough for an access check, which is all it serves for.
OwnedHandle linkedToken() {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return OwnedHandle();
  const OwnedHandle token(opened);
  TOKEN_LINKED_TOKEN linked = {};
  DWORD size = 0;
  // Fails when the token has no linked one, for example when the user's logon was not split.
  if (!GetTokenInformation(token.get(), TokenLinkedToken, &linked, sizeof linked, &size)) return OwnedHandle();
  // The call hands out a new handle, which the caller must close.
  return OwnedHandle(linked.LinkedToken);
}

// The owner, group and access list of `file`: what an access check reads.
std::vector<unsigned char> descriptorOf(HANDLE file) {
  constexpr SECURITY_INFORMATION kWhat =
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD size = 0;
  // Expected to fail: it is made only to learn the size needed.
  GetKernelObjectSecurity(file, kWhat, nullptr, 0, &size);
  std::vector<unsigned char> descriptor(size);
  // Should the descriptor grow between the two calls, the second fails and the result is empty.
  if (size == 0 || !GetKernelObjectSecurity(file, kWhat, descriptor.data(), size, &size)) return {};
  return descriptor;
}

}  // namespace

bool linkedUserMayAppend(HANDLE file) {
  const OwnedHandle token = linkedToken();
  std::vector<unsigned char> descriptor = descriptorOf(file);
  if (!token || descriptor.empty()) return false;
  GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  DWORD desired = FILE_APPEND_DATA;
  MapGenericMask(&desired, &mapping);
  PRIVILEGE_SET privileges = {};
  DWORD privilegesSize = sizeof privileges;
  DWORD granted = 0;
  BOOL allowed = FALSE;
  // The call's own success and its verdict are separate; both must be true.
  return AccessCheck(descriptor.data(), token.get(), desired, &mapping, &privileges, &privilegesSize, &granted,
                     &allowed) &&
         allowed;
}

}  // namespace zipstart
