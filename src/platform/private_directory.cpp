#include "platform/private_directory.h"

#include "platform/held_directory.h"
#include "platform/private_descriptor.h"

namespace zipstart {

namespace {

// Which file a handle holds, as the file system numbers it.
struct FileIdentity {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
  bool operator==(const FileIdentity& other) const {
    return volume == other.volume && high == other.high && low == other.low;
  }
};

// Nothing (which no file has) when it cannot be read.
FileIdentity identityOf(HANDLE object) {
  BY_HANDLE_FILE_INFORMATION information = {};
  if (!GetFileInformationByHandle(object, &information)) return {};
  return {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

// Held without DELETE, so that a program may still make it its current directory (which shares
// no deletion); for the same reason it is deleted through a second handle, once it is empty.
class WorkDirectory : public PrivateDirectory {
 public:
  WorkDirectory(HANDLE parent, boost::filesystem::path path, OwnedHandle held)
      : parent_(parent),
        name_(path.filename().wstring()),
        path_(std::move(path)),
        held_(std::move(held)),
        identity_(identityOf(held_.get())),
        protection_(protectionOf(held_.get())),
        privacyFlaw_(privacyFlawOf(held_.get())) {}

  const std::wstring& protection() const override { return protection_; }
  const std::string& privacyFlaw() const override { return privacyFlaw_; }
  std::vector<Entry> entries() override { return entriesOf(handle()); }
  std::unique_ptr<HeldDirectory> openDirectory(const std::wstring& name) override {
    return openDirectoryIn(handle(), name);
  }
  std::unique_ptr<HeldDirectory> createDirectory(const std::wstring& name) override {
    return createDirectoryIn(handle(), name);
  }
  std::unique_ptr<CreatedFile> createFile(const std::wstring& name) override { return createFileIn(handle(), name); }
  void deleteEntry(const std::wstring& name) override { deleteEntryIn(handle(), name); }

  void remove() override {
    if (!deletable_) reopenToDelete();
    const DWORD error = markForDeletion(handle());
    if (error != ERROR_SUCCESS) throw SystemError(error, "deleting the working directory", path_);
    held_.reset();
  }

 private:
  HANDLE handle() const {
    if (!held_) throw SystemError(ERROR_INVALID_HANDLE, "working in the working directory", path_);
    return held_.get();
  }

  // Lets go and opens it again by name in the held parent, with DELETE: the name can lead only to
  // it or, if it was renamed away in between, to something else, which is left alone.
  void reopenToDelete() {
    held_.reset();
    OwnedHandle opened;
    const DWORD error = openRelative(
        {parent_, name_, kHeldDirectoryAccess | DELETE, kHeldDirectoryShare, FILE_OPEN, FILE_DIRECTORY_FILE}, opened);
    if (error != ERROR_SUCCESS) throw SystemError(error, "opening the working directory to delete it", path_);
    if (!isPlain(opened.get(), true) || identity_ == FileIdentity() || !(identityOf(opened.get()) == identity_))
      throw SystemError(ERROR_FILE_NOT_FOUND, "finding the working directory to delete it", path_);
    held_ = std::move(opened);
    deletable_ = true;
  }

  HANDLE parent_;
  std::wstring name_;
  boost::filesystem::path path_;
  OwnedHandle held_;
  FileIdentity identity_;
  std::wstring protection_;
  std::string privacyFlaw_;
  bool deletable_ = false;
};

}  // namespace

std::unique_ptr<PrivateDirectory> createPrivateDirectory(const WindowsHeldFolder& parent, const std::wstring& name,
                                                         NativeCreateCall create) {
  const boost::filesystem::path path = parent.path() / name;
  PrivateDescriptor descriptor;
  OwnedHandle created;
  const DWORD error = openRelative({parent.handle(), name, kHeldDirectoryAccess, kHeldDirectoryShare, FILE_CREATE,
                                    FILE_DIRECTORY_FILE, descriptor.attributes()->lpSecurityDescriptor},
                                   created, create);
  if (error != ERROR_SUCCESS)
    throw SystemError(error == ERROR_FILE_EXISTS ? kErrorAlreadyExists : error, "creating the working directory", path);
  auto directory = std::make_unique<WorkDirectory>(parent.handle(), path, std::move(created));
  if (directory->protection().empty()) {
    // Without it the directory cannot be told apart from a forgery: not to be worked in.
    const DWORD unread = GetLastError();
    try {
      directory->remove();
    } catch (const SystemError&) {
      // Empty, private and unmarked once this run's marker goes: nothing of it can be misused.
    }
    throw SystemError(unread, "reading the working directory's protection", path);
  }
  return directory;
}

}  // namespace zipstart
