// The launcher's only seam to Windows. The product implements it in src/platform/; the host tools
// and the tests implement it without Windows. Nothing here includes windows.h.
//
// One convention: every method returns its result or throws SystemError, which carries the
// system's error code and what was being done, so that a failure can be reported by its cause.
#pragma once

#include <boost/filesystem/path.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "launcher/progress/extraction_progress.h"
#include "launcher/progress/progress_window.h"

namespace zipstart {

// Read-only bytes inside the launcher's own image; valid for the life of the process, never freed.
struct PayloadView {
  const char* data = nullptr;
  std::uint32_t size = 0;
};

// The error codes Windows gives for a resource that is not in the image (of a type the image has
// none of, or an id it has not); the host systems map theirs to them.
inline constexpr std::uint32_t kErrorResourceTypeNotFound = 1813;
inline constexpr std::uint32_t kErrorResourceNameNotFound = 1814;

// A failed call of the system: its error code (a Win32 code on Windows, errno elsewhere), the
// step that failed, in words ("creating the working directory"), and the path concerned, if any.
class SystemError : public std::runtime_error {
 public:
  SystemError(std::uint32_t code, const std::string& step, const boost::filesystem::path& path = {});

  std::uint32_t code() const { return code_; }
  const std::string& step() const { return step_; }
  const boost::filesystem::path& path() const { return path_; }

 private:
  std::uint32_t code_;
  std::string step_;
  boost::filesystem::path path_;
};

// A program for the launcher to start: the file that is run (absolute, never searched for), the
// whole command line, whose first token names that same file, and the folder it starts in.
struct StartCommand {
  std::wstring program;
  std::wstring commandLine;
  std::wstring currentDirectory;
};

// The error code Windows gives for a name that is taken; the host systems map theirs to it.
inline constexpr std::uint32_t kErrorAlreadyExists = 183;

// A file created for writing, open until closed or destroyed.
class CreatedFile {
 public:
  // Closes the file, if close() was not called, without reporting.
  virtual ~CreatedFile() = default;

  // Writes all `size` bytes. Throws SystemError (a full disk).
  virtual void write(const char* data, std::size_t size) = 0;

  // Closes it. Throws SystemError when the system reports a failure to store it; the file stays.
  virtual void close() = 0;
};

// A directory held open by the launcher, every step relative to that handle: its entries are
// opened themselves, never what a link or junction there points to, and no open waits on another
// program (an opportunistic lock on an entry makes the step fail at once instead). So a name
// swapped, a link planted or a folder above renamed between two steps cannot lead anything
// outside it. Letting go of it deletes nothing.
class HeldDirectory {
 public:
  // An entry as the listing shows it: `directory` when it is a real directory, not a link.
  struct Entry {
    std::wstring name;
    bool directory;
  };

  virtual ~HeldDirectory() = default;

  // Its entries, without "." and "..". Throws SystemError when it cannot be listed.
  virtual std::vector<Entry> entries() = 0;

  // Opens its entry `name` as a directory and holds it so that no one can rename or delete it;
  // null when that entry is gone or is no real directory (a link, a junction, a file) by now.
  // Throws SystemError when it cannot be opened (held by another program).
  virtual std::unique_ptr<HeldDirectory> openDirectory(const std::wstring& name) = 0;

  // Creates the directory `name` in it, with the access an ordinary new folder there gets
  // (inherited from it), opened in the same step and held so that no one can rename or delete it
  // while the result lives. Throws SystemError with kErrorAlreadyExists, creating nothing, when
  // `name` exists already (as anything: a link there is never followed).
  virtual std::unique_ptr<HeldDirectory> createDirectory(const std::wstring& name) = 0;

  // Creates the file `name` in it, exclusively, with the access an ordinary new file there gets,
  // and opens it for writing. Throws SystemError with kErrorAlreadyExists, creating nothing, when
  // `name` exists already (as anything: a link there is never followed).
  virtual std::unique_ptr<CreatedFile> createFile(const std::wstring& name) = 0;

  // Deletes its entry `name` through a handle to the entry itself (a link or junction as a link),
  // unless it is gone already. Throws SystemError when it stays (in use, a directory not empty).
  virtual void deleteEntry(const std::wstring& name) = 0;

  // Deletes this directory, which must be empty by now, and lets go of it. Throws SystemError
  // when it stays: not empty or in use (still held, to be tried again), or its name no longer
  // leads to it (then it is left wherever it is).
  virtual void remove() = 0;
};

// A folder held open, without delete sharing, for the life of the object: neither it nor a folder
// above it can be renamed or deleted while it is held (NTFS refuses to rename a folder below which
// something is open), so paths below it keep leading where they led.
class HeldFolder {
 public:
  virtual ~HeldFolder() = default;

  // Its final path: absolute, through every link and junction that led to it; on Windows in
  // extended-length form.
  virtual const boost::filesystem::path& path() const = 0;
};

// The run's own working directory, held from its creation until its contents are removed.
class PrivateDirectory : public HeldDirectory {
 public:
  // Its owner and access list as the system reported them when it was created, in the system's
  // text form: what the remains of other runs must have to be swept.
  virtual const std::wstring& protection() const = 0;

  // Why it is not as private as asked, as the system reported it when it was created: its volume
  // is a network share or keeps no access lists, or the access list read back from it admits
  // someone other than SYSTEM, the Administrators and the token's owner. Empty when it is private.
  virtual const std::string& privacyFlaw() const = 0;
};

// What a run that was killed left behind, claimed by a sweep: its run marker and its working
// directory, if it had one, both held so that no one else can open, rename or delete either.
class ClaimedRemains {
 public:
  // Lets go of both, deleting nothing.
  virtual ~ClaimedRemains() = default;

  // The working directory, held, for its contents to be removed; null when there was none at the
  // claim (whatever appears under its name later is never touched).
  virtual HeldDirectory* directory() = 0;

  // Deletes the working directory, if one was claimed, which must be empty by now, and then the
  // marker, both through their handles. Throws SystemError, leaving the marker for a later sweep,
  // when the directory stays.
  virtual void deleteBoth() = 0;
};

// A file the launcher appends lines to, held open from System::openLogFile until destroyed.
class LogFile {
 public:
  // Closes the file.
  virtual ~LogFile() = default;

  // Appends `bytes` in one write, at the end the file has at that moment, so that lines appended by
  // several processes at once do not mix. Throws SystemError.
  virtual void append(const std::string& bytes) = 0;
};

// Which names System::namesEndingWith keeps, and when it stops listing: at `limit` names kept or
// at `deadline`, whichever comes first, so that a folder of a million names costs no more time
// than the caller has and names it does not want take no place in its limit.
struct NameListing {
  std::wstring suffix;
  std::function<bool(const std::wstring& name)> wanted;  // of those that end with `suffix`
  std::size_t limit;
  std::chrono::steady_clock::time_point deadline;
};

// How System::openLogFile may open a log: creating it if need be, for a run with the rights of
// the user who named it; only where it exists already, as a file on a local disk with one name,
// for an elevated run or a refused command line; and, for a run elevated through the consent
// prompt, whose environment the user set, also only a file that user may append to themselves.
enum class LogOpening { mayCreate, existingLocalOnly, existingUserMayAppend };

// How the launcher runs: with the user's own rights; elevated through the consent prompt, with the
// environment of a user whose own, unelevated token is linked to the launcher's; or elevated
// otherwise (a service, SYSTEM, an administrator without the prompt), with an environment that is
// no unelevated user's.
enum class Elevation { none, byConsent, other };

class System {
 public:
  virtual ~System() = default;

  // Resource `id` of type "BINARY" in the launcher's image: its bytes in place; for a resource of
  // zero bytes, a view with no data. Throws SystemError when it is missing or cannot be loaded.
  virtual PayloadView loadBinaryResource(int id) = 0;

  // The system's own words for error `code` (a Win32 code on Windows, errno elsewhere), without a
  // trailing line break; empty when it has none. Asked only to explain a failure.
  virtual std::wstring errorMessage(std::uint32_t code) = 0;

  // Hands `text` to a debugger or a debug-output viewer, if one listens; cannot fail.
  virtual void writeDebugOutput(const std::wstring& text) = 0;

  // Opens a small window titled `title`, centred on the screen and not activated, that shows
  // `progress` (its bytes and a bar, updated a few times a second) and a Cancel button, in the
  // user's language. Cancel, closing the window or Esc call progress.cancel(). Returns once the
  // window is up; it stays until the result is destroyed. `progress` must outlive the result.
  // Throws SystemError when no window can be shown (no display), leaving nothing open.
  virtual std::unique_ptr<ProgressWindow> openProgressWindow(const std::wstring& title,
                                                             ExtractionProgress& progress) = 0;

  // The value of the environment variable `name`; nothing when it is not set.
  virtual std::optional<std::wstring> environmentVariable(const std::wstring& name) = 0;

  // Opens the file `path` to append to, only if it is a regular file on a disk: a link or junction
  // at `path` is refused, never followed, and so are a directory, a pipe, a console or any other
  // device (a pipe is never connected to). With `existingLocalOnly`, also a missing file, a file on
  // a network share, and a file with more than one name (a hard link, which can name a file its
  // maker could not write); with `existingUserMayAppend`, also a file that the user of the linked
  // token (see Elevation::byConsent) may not append to, as an access check of that token against
  // the file's access list finds; with `mayCreate`, a missing file is created, never a folder. Never
  // waits on another program for long: an open that the system holds back for one (an
  // opportunistic lock on the file) is given up after a few seconds. Throws SystemError when the
  // file cannot be opened or is refused, leaving nothing open.
  virtual std::unique_ptr<LogFile> openLogFile(const boost::filesystem::path& path, LogOpening opening) = 0;

  // Whether and how the launcher runs with an elevated token (with administrator rights), and so
  // with an environment that the user who started it could write, but rights that user may not
  // have. A token that cannot be read counts as Elevation::other.
  virtual Elevation elevation() = 0;

  // Fills `buffer` with `size` bytes from the system's cryptographic random source.
  virtual void fillRandom(unsigned char* buffer, std::size_t size) = 0;

  // The user's temporary directory, absolute and in its long form (no 8.3 short names). On Windows
  // in extended-length form ("\\?\C:\...", see path_forms.h), so that every path below it reaches
  // the system whole, however long. It need not exist.
  virtual boost::filesystem::path temporaryDirectory() = 0;

  // `path` (a folder an administrator named on the command line) as temporaryDirectory gives the
  // temporary directory: made absolute against the current directory, resolved, in long form and,
  // on Windows, in extended-length form. It need not exist. Throws SystemError when it has no such
  // form (a device path).
  virtual boost::filesystem::path fullPath(const std::wstring& path) = 0;

  // The system directory (System32 on Windows), absolute, without a trailing separator.
  virtual boost::filesystem::path systemDirectory() = 0;

  // Opens the existing folder `folder`, following links to where it really is, and holds it (see
  // HeldFolder). Throws SystemError when it cannot be opened.
  virtual std::unique_ptr<HeldFolder> holdFolder(const boost::filesystem::path& folder) = 0;

  // Creates the directory `name` in `parent` (held by this system) and opens it in the same step,
  // with an access list that admits only SYSTEM, the Administrators and the owner of the
  // launcher's token, inherited by everything created below it. Held without delete sharing, it
  // cannot be renamed or deleted by anyone while the result lives; programs may still make it
  // their current directory. Throws SystemError with kErrorAlreadyExists, creating nothing, when
  // `name` exists already (a directory, a file or a link).
  virtual std::unique_ptr<PrivateDirectory> createPrivateDirectory(HeldFolder& parent, const std::wstring& name) = 0;

  // The directory `name` in `parent` (held by this system) as a HeldDirectory: opened without
  // following a link there (others may still list it; it cannot delete itself: remove throws), or
  // created (see HeldDirectory::createDirectory) when `create`. Null
  // when opening and `name` is gone or no real directory (a link, a junction, a file). Throws
  // SystemError when it cannot be opened or created (kErrorAlreadyExists: `name` exists).
  virtual std::unique_ptr<HeldDirectory> holdDirectory(HeldFolder& parent, const std::wstring& name, bool create) = 0;

  // The launcher's whole command line as the system keeps it, its program's name first.
  virtual std::wstring commandLine() = 0;

  // The user's interface language as ISO 639-1, lower case ("de"); empty when the system does not say.
  virtual std::wstring userLanguage() = 0;

  // Shows `text` in a message box titled `title`, with an OK button, and returns once the user has
  // closed it. Throws SystemError when no box can be shown (no display).
  virtual void showMessage(const std::wstring& title, const std::wstring& text) = 0;

  // Starts `command` (its command line is writable: CreateProcessW may modify it) in its current
  // directory, lets it take the foreground and waits for it without limit; then waits on, without
  // limit, while any program it started (directly or not) whose file lies inside `workDir` (in any
  // of its forms) still runs. Programs whose files lie elsewhere are not waited for, nor, where
  // the system cannot group the started programs, anything but the program itself. Returns the
  // exit code of the program started; throws SystemError when it cannot be started or its exit
  // code cannot be read.
  virtual std::uint32_t runAndWait(StartCommand& command, const boost::filesystem::path& workDir) = 0;

  // Run markers: a file beside each working directory that says a launcher made it and shows,
  // by being held open, that its run is alive.

  // Creates the marker file `marker` exclusively (kErrorAlreadyExists when the name is taken,
  // creating nothing), with the working directory's access list, writes `text` to it and holds it
  // open, so that claimRemains refuses it, until releaseRunMarker or the end of the process. Every
  // program runAndWait starts holds it too, until that program ends, by a handle that grants it
  // nothing but keeping the marker open. One marker per process.
  virtual void createRunMarker(const boost::filesystem::path& marker, const std::string& text) = 0;

  // Lets go of the marker of createRunMarker, deleting it when `remove`; nothing when none is
  // held. Cannot fail: a marker that cannot be deleted stays for a later sweep.
  virtual void releaseRunMarker(bool remove) = 0;

  // The names of the entries in `folder` that `listing` keeps (see NameListing), in the order the
  // folder lists them; empty when the folder cannot be listed.
  virtual std::vector<std::wstring> namesEndingWith(const boost::filesystem::path& folder,
                                                    const NameListing& listing) = 0;

  // Claims the remains of a dead run in `folder` (held by this system): the marker `markerName`,
  // which must be a plain file (no link) holding exactly `text`, and its working directory
  // `workDirName`, which must be a real directory (no link) whose owner and access list are
  // exactly `protection` (see PrivateDirectory::protection), or gone. Null when either is not what
  // a launcher makes, when another program holds either (open, or under an opportunistic lock:
  // the claim never waits for it), or when the run may be alive: its marker is held, or a program
  // whose file lies inside the directory runs. Never throws.
  virtual std::unique_ptr<ClaimedRemains> claimRemains(HeldFolder& folder, const std::wstring& markerName,
                                                       const std::wstring& workDirName, const std::string& text,
                                                       const std::wstring& protection) = 0;
};

}  // namespace zipstart
