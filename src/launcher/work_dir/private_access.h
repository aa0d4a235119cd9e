// The access list of the working directory, as security descriptor text (SDDL).
#pragma once

#include <string>

namespace zipstart {

// A protected DACL (nothing inherited from the temporary directory) granting full control to
// SYSTEM, the Administrators group and `ownerSid` (the token's owner, as "S-1-..." text), each
// inherited by files and folders below. An elevated token's owner is the Administrators group
// itself, which is then listed once.
std::wstring privateDirectorySddl(const std::wstring& ownerSid);

}  // namespace zipstart
