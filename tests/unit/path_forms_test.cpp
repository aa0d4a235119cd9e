#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "launcher/names/device_paths.h"
#include "launcher/names/path_forms.h"

namespace {

TEST(PathForms, ExtendedLengthFormOfEachKindOfAbsolutePath) {
  struct Row {
    const wchar_t* path;
    std::optional<std::wstring> extended;  // nothing: refused
  };
  const Row rows[] = {
      {L"C:\\Temp", L"\\\\?\\C:\\Temp"},
      {L"c:/Users/Ann/AppData/Local/Temp/", L"\\\\?\\c:\\Users\\Ann\\AppData\\Local\\Temp"},
      {L"C:\\\\Temp\\/x\\", L"\\\\?\\C:\\Temp\\x"},
      {L"C:\\", L"\\\\?\\C:\\"},
      {L"C:/", L"\\\\?\\C:\\"},
      {L"D:\\Temp dir\\Z\u00FCrich-\u03A9\\...x", L"\\\\?\\D:\\Temp dir\\Z\u00FCrich-\u03A9\\...x"},
      {L"\\\\server\\share\\temp", L"\\\\?\\UNC\\server\\share\\temp"},
      {L"//server/share/", L"\\\\?\\UNC\\server\\share"},
      {L"\\\\?\\C:\\Temp", L"\\\\?\\C:\\Temp"},
      {L"\\\\?\\UNC\\server\\share\\temp", L"\\\\?\\UNC\\server\\share\\temp"},
      // Relative to something the form cannot name.
      {L"Temp", std::nullopt},
      {L"C:Temp", std::nullopt},
      {L"\\Temp", std::nullopt},
      {L"", std::nullopt},
      // A server without its share; devices.
      {L"\\\\server", std::nullopt},
      {L"\\\\.\\C:\\Temp", std::nullopt},
      {L"//?/C:/Temp", std::nullopt},
      // Names Windows would have resolved.
      {L"C:\\Temp\\.\\x", std::nullopt},
      {L"C:\\Temp\\..\\x", std::nullopt},
      {L"C:/Temp/..", std::nullopt},
      {L"\\\\server\\share\\..\\other", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(zipstart::extendedLengthPath(row.path), row.extended) << row.path;
}

TEST(PathForms, PlainFormDropsOnlyTheExtendedLengthPrefix) {
  struct Row {
    const wchar_t* path;
    const wchar_t* plain;
  };
  const Row rows[] = {
      {L"\\\\?\\C:\\Temp\\ab12", L"C:\\Temp\\ab12"},
      {L"\\\\?\\C:\\", L"C:\\"},
      {L"\\\\?\\UNC\\server\\share\\ab12", L"\\\\server\\share\\ab12"},
      {L"\\\\?\\unc\\server\\share", L"\\\\server\\share"},
      {L"C:\\Temp\\ab12", L"C:\\Temp\\ab12"},
      {L"\\\\server\\share", L"\\\\server\\share"},
      {L"\\\\.\\C:\\Temp", L"\\\\.\\C:\\Temp"},
      {L"/tmp/ab12", L"/tmp/ab12"},
      {L"", L""},
  };
  for (const Row& row : rows) EXPECT_EQ(zipstart::plainPath(row.path), row.plain) << row.path;
}

TEST(DevicePaths, PathsThatMayNameADeviceOrAPipeAreToldFromFilePaths) {
  struct Row {
    const wchar_t* path;
    bool device;
  };
  // The answer leans towards "device": \\.\C:\logs\setup.log is true although it leads to a file.
  // Share names count only as whole components, so "pipes" is a file share and "PIPE" is not.
  // Reserved names are found despite an extension (com1.log), a trailing space ("CON ") or a bare
  // drive prefix (C:CONOUT$).
  const Row rows[] = {
      {L"C:\\logs\\setup.log", false},
      {L"c:/logs/setup.log", false},
      {L"\\\\?\\C:\\logs\\setup.log", false},
      {L"\\\\server\\share\\setup.log", false},
      {L"\\\\?\\UNC\\server\\share\\setup.log", false},
      {L"\\\\server\\pipes\\setup.log", false},
      {L"setup.log", false},
      {L"\\\\.\\pipe\\zipstart", true},
      {L"//./pipe/zipstart", true},
      {L"\\\\.\\C:\\logs\\setup.log", true},
      {L"\\??\\C:\\logs\\setup.log", true},
      {L"\\\\?\\pipe\\zipstart", true},
      {L"\\\\?\\GLOBALROOT\\Device\\Null", true},
      {L"\\\\localhost\\PIPE\\zipstart", true},
      {L"\\\\?\\unc\\localhost\\pipe\\zipstart", true},
      {L"\\\\server\\mailslot\\x", true},
      {L"NUL", true},
      {L"C:\\logs\\com1.log", true},
      {L"C:\\logs\\CON ", true},
      {L"C:CONOUT$", true},
  };
  // PrintToString puts the path in quotes, so a trailing space shows in a failure message.
  for (const Row& row : rows)
    EXPECT_EQ(zipstart::isDeviceOrPipePath(row.path), row.device) << testing::PrintToString(std::wstring(row.path));
}

}  // namespace
