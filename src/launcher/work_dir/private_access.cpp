/*
 * Builds the SDDL text by appending one allow entry per trustee to a protected DACL prefix.
 */
#include "launcher/work_dir/private_access.h"

namespace zipstart {

namespace {

// The same group the alias BA names, spelled as a SID so that it can be compared with `ownerSid`.
constexpr const wchar_t* kAdministrators = L"S-1-5-32-544";

std::wstring fullControlInherited(const std::wstring& trustee) { return L"(A;OICI;FA;;;" + trustee + L")"; }

}  // namespace

std::wstring privateDirectorySddl(const std::wstring& ownerSid) {
  std::wstring sddl = L"D:P" + fullControlInherited(L"SY") + fullControlInherited(L"BA");
  if (ownerSid != kAdministrators) sddl += fullControlInherited(ownerSid);
  return sddl;
}

}  // namespace zipstart
