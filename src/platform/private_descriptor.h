// The access list of everything the launcher makes in the temporary directory, and who owns it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace zipstart {

// The token owner of the launcher's process as "S-1-..." text: the user, or the Administrators
// group when elevated. Throws SystemError.
std::wstring tokenOwnerSid();

// The owner and access list of the open file or directory `object` (opened with READ_CONTROL)
// as security descriptor text (SDDL); empty when they cannot be read.
std::wstring protectionOf(HANDLE object);

// Why the directory `object` (opened with READ_CONTROL) is not private, in words: its volume is a
// network share or keeps no access lists, or its access list allows someone other than SYSTEM, the
// Administrators and the token's owner. Empty when it is private.
std::string privacyFlawOf(HANDLE object);

// The private security descriptor (see private_access.h) for the token's owner, ready to be
// handed to a creating call. Throws SystemError when it cannot be built.
class PrivateDescriptor {
 public:
  PrivateDescriptor();
  SECURITY_ATTRIBUTES* attributes() { return &attributes_; }

 private:
  struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
  };
  std::unique_ptr<void, LocalFreer> descriptor_;
  SECURITY_ATTRIBUTES attributes_;
};

}  // namespace zipstart
