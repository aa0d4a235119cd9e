#include "platform/relative_open.h"

namespace zipstart {

namespace {

// The success code of a create that did not wait for an opportunistic lock to be given up.
constexpr NTSTATUS kOplockBreakInProgress = 0x00000108;

constexpr ULONG kAlwaysOptions = FILE_SYNCHRONOUS_IO_NONALERT | FILE_COMPLETE_IF_OPLOCKED;

}  // namespace

DWORD openRelative(const RelativeOpen& what, OwnedHandle& opened, NativeCreateCall create) {
  UNICODE_STRING name;
  name.Buffer = const_cast<wchar_t*>(what.name.c_str());
  name.Length = name.MaximumLength = static_cast<USHORT>(what.name.size() * sizeof(wchar_t));
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &name, OBJ_CASE_INSENSITIVE, what.parent, what.securityDescriptor);
  const ULONG options = what.options | kAlwaysOptions | (what.followLinks ? 0 : FILE_OPEN_REPARSE_POINT);
  IO_STATUS_BLOCK status = {};
  HANDLE handle = nullptr;
  const NTSTATUS result = create(&handle, what.access | SYNCHRONIZE, &attributes, &status, nullptr,
                                 FILE_ATTRIBUTE_NORMAL, what.share, what.disposition, options, nullptr, 0);
  if (result < 0) return RtlNtStatusToDosError(result);
  opened.reset(handle);
  if (result != kOplockBreakInProgress) return ERROR_SUCCESS;
  // Another program is using it right now: not ours to touch, and nothing to wait for.
  opened.reset();
  return ERROR_SHARING_VIOLATION;
}

bool isGone(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace zipstart
