// Directories held by a handle, worked on relative to it (see HeldDirectory).
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/seam/system.h"
#include "platform/created_file.h"
#include "platform/owned_handle.h"

namespace zipstart {

// What a held directory is opened with: enough to list it, to open relative to it and to read its
// protection; FILE_LIST_DIRECTORY also makes the missing delete sharing count against others.
inline constexpr ACCESS_MASK kHeldDirectoryAccess =
    FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | READ_CONTROL;

// Sharing that lets others read and write in it, but never rename or delete it.
inline constexpr ULONG kHeldDirectoryShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The entries of the directory `directory` (opened with FILE_LIST_DIRECTORY). Throws SystemError.
std::vector<HeldDirectory::Entry> entriesOf(HANDLE directory);

// See HeldDirectory::openDirectory; the result may also delete itself, unless `deletable` is false:
// then others may still list it (a listing shares deletion, which a handle with DELETE refuses).
std::unique_ptr<HeldDirectory> openDirectoryIn(HANDLE directory, const std::wstring& name, bool deletable = true);

// See HeldDirectory::createDirectory; the result may also delete itself.
std::unique_ptr<HeldDirectory> createDirectoryIn(HANDLE directory, const std::wstring& name);

// See HeldDirectory::deleteEntry.
void deleteEntryIn(HANDLE directory, const std::wstring& name);

// Marks what `object` (opened with DELETE) holds for deletion: gone from its folder when the
// last handle to it is closed, at once where Windows supports it. The Win32 error code, 0 when it
// is marked.
DWORD markForDeletion(HANDLE object);

// True when `object` is no link, and a directory exactly when `directory`.
bool isPlain(HANDLE object, bool directory);

// A directory held by a handle that includes DELETE.
class HandleDirectory : public HeldDirectory {
 public:
  explicit HandleDirectory(OwnedHandle handle) : handle_(std::move(handle)) {}

  std::vector<Entry> entries() override { return entriesOf(handle_.get()); }
  std::unique_ptr<HeldDirectory> openDirectory(const std::wstring& name) override {
    return openDirectoryIn(handle_.get(), name);
  }
  std::unique_ptr<HeldDirectory> createDirectory(const std::wstring& name) override {
    return createDirectoryIn(handle_.get(), name);
  }
  std::unique_ptr<CreatedFile> createFile(const std::wstring& name) override {
    return createFileIn(handle_.get(), name);
  }
  void deleteEntry(const std::wstring& name) override { deleteEntryIn(handle_.get(), name); }
  void remove() override;

 private:
  OwnedHandle handle_;
};

}  // namespace zipstart
