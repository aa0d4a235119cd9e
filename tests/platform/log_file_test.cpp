// The log file as Windows opens it: a regular file only, created only where that is allowed, and
// an open that does not return given up at its deadline.
#include <windows.h>

#include <gtest/gtest.h>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <chrono>
#include <string>
#include <vector>

#include "fresh_folder.h"
#include "platform/bounded_open.h"
#include "platform/linkless_open.h"
#include "platform/log_file.h"

namespace fs = boost::filesystem;

namespace {

using zipstart::LogOpening;

std::string contentOf(const fs::path& file) {
  fs::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The error code openLogFileOnWindows refuses `path` with; 0 when it opens it.
std::uint32_t refusal(const fs::path& path, LogOpening opening) {
  try {
    zipstart::openLogFileOnWindows(path, opening);
    return 0;
  } catch (const zipstart::SystemError& error) {
    return error.code();
  }
}

TEST(LogFileTest, AppendsToAFileItCreatesOrFindsAndEachLineLandsAtTheEnd) {
  const fs::path log = freshFolder("append") / "setup.log";
  auto first = zipstart::openLogFileOnWindows(log, LogOpening::mayCreate);
  auto second = zipstart::openLogFileOnWindows(log, LogOpening::existingLocalOnly);
  first->append("one\n");
  second->append("two\n");
  first->append("three\n");
  EXPECT_EQ(contentOf(log), "one\ntwo\nthree\n");
}

TEST(LogFileTest, RefusesWhatIsNoPlainFileAndCreatesNothing) {
  const fs::path folder = freshFolder("refused");
  const fs::path hardLinked = folder / "hard-linked.log";
  fs::ofstream(folder / "original.log") << "kept";
  ASSERT_TRUE(CreateHardLinkW(hardLinked.c_str(), (folder / "original.log").c_str(), nullptr));
  struct Row {
    const char* label;
    fs::path path;
    LogOpening opening;
  };
  const Row rows[] = {
      {"a directory", folder, LogOpening::mayCreate},
      {"a pipe", L"\\\\.\\pipe\\zipstart-log-test", LogOpening::mayCreate},
      {"a device", L"NUL", LogOpening::mayCreate},
      {"a device in a folder", folder / "COM1.log", LogOpening::mayCreate},
      {"a missing file, not to be created", folder / "missing.log", LogOpening::existingLocalOnly},
      {"a missing folder", folder / "missing" / "setup.log", LogOpening::mayCreate},
      {"a hard link, where creating is refused", hardLinked, LogOpening::existingLocalOnly},
  };
  for (const Row& row : rows) EXPECT_NE(refusal(row.path, row.opening), 0u) << row.label;
  EXPECT_EQ(contentOf(folder / "original.log"), "kept");
  EXPECT_FALSE(fs::exists(folder / "missing.log"));
  EXPECT_FALSE(fs::exists(folder / "missing"));
}

// Each open that reached the create call: relative to a handle or by a whole path, its name, and
// whether it would follow a link there.
struct NativeOpen {
  bool relative;
  std::wstring name;
  bool followsLinks;
};
std::vector<NativeOpen> opens;
NTSTATUS NTAPI recordingCreate(HANDLE* handle, ACCESS_MASK access, OBJECT_ATTRIBUTES* object, IO_STATUS_BLOCK* status,
                               LARGE_INTEGER* size, ULONG attributes, ULONG share, ULONG disposition, ULONG options,
                               void* extended, ULONG extendedLength) {
  opens.push_back({object->RootDirectory != nullptr,
                   std::wstring(object->ObjectName->Buffer, object->ObjectName->Length / sizeof(wchar_t)),
                   (options & FILE_OPEN_REPARSE_POINT) == 0});
  return NtCreateFile(handle, access, object, status, size, attributes, share, disposition, options, extended,
                      extendedLength);
}

// Where the log must exist (an elevated run's), its path is walked from the drive's root: every
// folder and the file opened relative to the one before, none following a link, so a junction in
// a folder above cannot lead the open elsewhere. (Wine follows a Unix link even when asked not to,
// so only Windows shows a link on the way refused.)
TEST(LogFileTest, TheWholePathOfALogThatMustExistIsOpenedWithoutFollowingALink) {
  const fs::path log = freshFolder("walked") / "setup.log";
  fs::ofstream(log) << "";
  opens.clear();
  zipstart::OwnedHandle opened;
  ASSERT_EQ(zipstart::openWithoutLinks(log, FILE_APPEND_DATA, opened, recordingCreate), 0u);
  std::vector<std::wstring> names;
  for (const fs::path& part : log.relative_path()) names.push_back(part.wstring());
  ASSERT_EQ(opens.size(), names.size() + 1);
  EXPECT_FALSE(opens.front().relative) << "the drive's root, by name";
  for (std::size_t index = 1; index < opens.size(); ++index) {
    EXPECT_TRUE(opens[index].relative) << fs::path(opens[index].name).string();
    EXPECT_EQ(opens[index].name, names[index - 1]);
    EXPECT_FALSE(opens[index].followsLinks) << fs::path(opens[index].name).string();
  }
}

TEST(BoundedOpenTest, AnOpenThatDoesNotReturnIsGivenUpAtTheDeadline) {
  const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const auto start = std::chrono::steady_clock::now();
  std::uint32_t code = 0;
  try {
    zipstart::openWithin(
        200,
        [release] {
          WaitForSingleObject(release, INFINITE);
          return CreateFileW(L"NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        },
        "opening", L"x");
  } catch (const zipstart::SystemError& error) {
    code = error.code();
  }
  EXPECT_EQ(code, static_cast<std::uint32_t>(ERROR_TIMEOUT));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // The abandoned open returns now and closes what it opened on its own.
  SetEvent(release);
  Sleep(100);
  CloseHandle(release);
}

}  // namespace
