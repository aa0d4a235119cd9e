// The temporary directory as the real seam gives it: in extended-length form, absolute and
// resolved, whatever form TMP names it in, so that every path the launcher builds below it reaches
// Windows whole.
#include <windows.h>

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>
#include <string>

#include "launcher/names/path_forms.h"
#include "platform/windows_system.h"

namespace fs = boost::filesystem;

namespace {

// Sets TMP, the first variable the seam reads, for one test, and restores it afterwards.
class TmpVariable {
 public:
  TmpVariable() {
    wchar_t buffer[32768];
    const DWORD length = GetEnvironmentVariableW(kName, buffer, 32768);
    if (length > 0) saved_ = std::wstring(buffer, length);
  }
  ~TmpVariable() { SetEnvironmentVariableW(kName, saved_.empty() ? nullptr : saved_.c_str()); }
  void set(const std::wstring& value) { SetEnvironmentVariableW(kName, value.c_str()); }

 private:
  static constexpr const wchar_t* kName = L"TMP";
  std::wstring saved_;
};

std::wstring withForwardSlashes(std::wstring path) {
  for (wchar_t& unit : path)
    if (unit == L'\\') unit = L'/';
  return path;
}

TEST(TemporaryDirectoryTest, ComesInExtendedLengthFormWhateverFormTmpUses) {
  const fs::path base = fs::current_path() / "platform-temp" / "temporary";
  fs::remove_all(base);
  fs::create_directories(base / "tmp");
  const std::wstring tmp = (base / "tmp").wstring();
  const std::wstring extendedTmp = *zipstart::extendedLengthPath(tmp);
  // Deeper than a plain path may be; Wine lets the plain form through, Windows would not.
  const std::wstring deep = extendedTmp + L"\\" + std::wstring(200, L'x') + L"\\" + std::wstring(150, L'y');
  fs::create_directories(deep);
  struct Row {
    const char* label;
    std::wstring variable;
    std::wstring expected;
  };
  const Row rows[] = {
      {"plain", tmp, extendedTmp},
      {"relative to the current directory", L"platform-temp\\temporary\\tmp", extendedTmp},
      {"forward slashes, \".\", \"..\" and a trailing separator",
       withForwardSlashes((base / "tmp").wstring()) + L"/./../tmp/", extendedTmp},
      {"extended already", extendedTmp, extendedTmp},
      {"past the plain limit", zipstart::plainPath(deep), deep},
  };
  TmpVariable variable;
  zipstart::WindowsSystem system(nullptr);
  for (const Row& row : rows) {
    variable.set(row.variable);
    EXPECT_EQ(system.temporaryDirectory().wstring(), row.expected) << row.label;
  }
}

// A device path names the directory but has no extended-length form: refused, with the path, before
// anything is created below it.
TEST(TemporaryDirectoryTest, RefusesAFormItCannotExtend) {
  const fs::path tmp = fs::current_path() / "platform-temp" / "device";
  fs::create_directories(tmp);
  const std::wstring devicePath = L"\\\\.\\" + tmp.wstring();
  TmpVariable variable;
  variable.set(devicePath);
  try {
    zipstart::WindowsSystem(nullptr).temporaryDirectory();
    ADD_FAILURE() << "a device path was taken";
  } catch (const zipstart::SystemError& error) {
    EXPECT_EQ(error.code(), static_cast<std::uint32_t>(ERROR_BAD_PATHNAME));
    EXPECT_EQ(error.path().wstring(), devicePath);
  }
}

}  // namespace
