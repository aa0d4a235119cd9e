/*
 * Lists, opens, creates and deletes entries relative to an open directory handle, so that the
 * directory's own path is not resolved again. HandleDirectory forwards its calls here, and the
 * directories opened or created here come back as further HandleDirectory objects. Failures
 * surface as SystemError, except that a directory that cannot be entered gives null and an entry
 * already gone counts as deleted. Both ways of deleting go through markForDeletion, which
 * remembers for the whole process which kind of deletion Windows accepts.
 */
#include "platform/held_directory.h"

#include <atomic>

#include "platform/relative_open.h"

namespace zipstart {

namespace {

// Large enough for a few hundred entries per call.
constexpr DWORD kListingBuffer = 64 * 1024;

// Whether FileDispositionInfoEx, with its immediate, POSIX-like deletion, still seems supported
// (Windows 10 1709 and later; not Wine): once refused, never asked again.
std::atomic<bool> extendedDisposition{true};

constexpr FILE_INFO_BY_HANDLE_CLASS kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr DWORD kDeleteAtOnce = 0x1 | 0x2 | 0x10;  // delete, POSIX semantics, ignore read-only

// The length comes in bytes and the name has no terminator, so it is checked before any character
// is read: ".." is 4 bytes, 2 characters.
bool isDotName(const wchar_t* name, DWORD bytes) {
  const DWORD length = bytes / sizeof(wchar_t);
  return (length == 1 && name[0] == L'.') || (length == 2 && name[0] == L'.' && name[1] == L'.');
}

}  // namespace

std::vector<HeldDirectory::Entry> entriesOf(HANDLE directory) {
  std::vector<HeldDirectory::Entry> entries;
  std::vector<unsigned char> buffer(kListingBuffer);
  // The first call restarts the listing, so a handle that was listed before gives all its entries
  // again; later calls carry on from there.
  for (FILE_INFO_BY_HANDLE_CLASS kind = FileFullDirectoryRestartInfo;; kind = FileFullDirectoryInfo) {
    if (!GetFileInformationByHandleEx(directory, kind, buffer.data(), kListingBuffer)) {
      // The normal way out: the listing ends when a call finds nothing more.
      if (GetLastError() == ERROR_NO_MORE_FILES) return entries;
      throw SystemError(GetLastError(), "listing a directory");
    }
    for (std::size_t offset = 0;;) {
      const auto* found = reinterpret_cast<const FILE_FULL_DIR_INFO*>(buffer.data() + offset);
      if (!isDotName(found->FileName, found->FileNameLength)) {
        // A link or junction to a directory is reported as no directory, so a caller that descends
        // by this flag does not leave the tree through it.
        const bool directory = (found->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                               (found->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        entries.push_back({std::wstring(found->FileName, found->FileNameLength / sizeof(wchar_t)), directory});
      }
      if (found->NextEntryOffset == 0) break;
      // The offset is relative to the current entry, not to the start of the buffer.
      offset += found->NextEntryOffset;
    }
  }
}

std::unique_ptr<HeldDirectory> openDirectoryIn(HANDLE directory, const std::wstring& name, bool deletable) {
  OwnedHandle opened;
  const ACCESS_MASK access = kHeldDirectoryAccess | (deletable ? DELETE : 0);
  const DWORD error =
      openRelative({directory, name, access, kHeldDirectoryShare, FILE_OPEN, FILE_DIRECTORY_FILE}, opened);
  // Null stands for "no such directory here"; a file under that name counts as that too.
  if (isGone(error) || error == ERROR_DIRECTORY) return nullptr;
  if (error != ERROR_SUCCESS) throw SystemError(error, "opening a directory", name);
  // Asked of the opened handle, not of the name, so the answer holds for the very object that is
  // returned.
  if (!isPlain(opened.get(), true)) return nullptr;
  return std::make_unique<HandleDirectory>(std::move(opened));
}

std::unique_ptr<HeldDirectory> createDirectoryIn(HANDLE directory, const std::wstring& name) {
  OwnedHandle created;
  // FILE_CREATE fails on a name that is taken, so the handle is to a new directory and needs no
  // isPlain check.
  const DWORD error = openRelative(
      {directory, name, kHeldDirectoryAccess | DELETE, kHeldDirectoryShare, FILE_CREATE, FILE_DIRECTORY_FILE}, created);
  // Both codes become one, so that callers have a single error to test for.
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
    throw SystemError(kErrorAlreadyExists, "creating a folder", name);
  if (error != ERROR_SUCCESS) throw SystemError(error, "creating a folder", name);
  return std::make_unique<HandleDirectory>(std::move(created));
}

void deleteEntryIn(HANDLE directory, const std::wstring& name) {
  OwnedHandle opened;
  // With no option for a file or a directory, either kind can be opened.
  DWORD error = openRelative({directory, name, DELETE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN, 0},
                             opened);
  if (isGone(error)) return;
  // The deletion may take effect only when `opened` is closed, on leaving this function.
  if (error == ERROR_SUCCESS) error = markForDeletion(opened.get());
  if (error != ERROR_SUCCESS) throw SystemError(error, "deleting", name);
}

DWORD markForDeletion(HANDLE object) {
  if (extendedDisposition) {
    FILE_DISPOSITION_INFO_EX disposition = {kDeleteAtOnce};
    if (SetFileInformationByHandle(object, kFileDispositionInfoEx, &disposition, sizeof disposition))
      return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    // These three codes mean that the request itself is not supported. Others, such as a denied
    // access, are the real result and must not switch the extended form off.
    if (error != ERROR_INVALID_PARAMETER && error != ERROR_INVALID_FUNCTION && error != ERROR_NOT_SUPPORTED)
      return error;
    extendedDisposition = false;
  }
  // Unlike the extended form, this one fails on a read-only file.
  FILE_DISPOSITION_INFO disposition = {TRUE};
  return SetFileInformationByHandle(object, FileDispositionInfo, &disposition, sizeof disposition) ? ERROR_SUCCESS
                                                                                                   : GetLastError();
}

bool isPlain(HANDLE object, bool directory) {
  BY_HANDLE_FILE_INFORMATION information = {};
  // An object whose attributes cannot be read counts as not plain.
  if (!GetFileInformationByHandle(object, &information)) return false;
  const DWORD attributes = information.dwFileAttributes;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
  return ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == directory;
}

void HandleDirectory::remove() {
  const DWORD error = markForDeletion(handle_.get());
  if (error != ERROR_SUCCESS) throw SystemError(error, "deleting a directory");
  // Closing the handle lets the deletion complete. When marking fails, the exception leaves the
  // directory held; after success the object has no handle left to work with.
  handle_.reset();
}

}  // namespace zipstart
