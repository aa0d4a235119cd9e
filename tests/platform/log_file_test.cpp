// The log file as Windows opens it: a regular file only, created only where that is allowed, and
// an open that does not return given up at its deadline.
#include <windows.h>

#include <gtest/gtest.h>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <chrono>
#include <string>

#include "fresh_folder.h"
#include "platform/bounded_open.h"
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
