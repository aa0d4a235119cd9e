#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/resource_loader.h"

namespace {

struct LoaderRow {
  const char* label;
  int id;
  DWORD staleError;  // what the thread's last error holds before the call
  DWORD expectedResult;
  std::string expectedText;  // empty: no data
};

class ResourceLoaderTest : public testing::TestWithParam<LoaderRow> {};

TEST_P(ResourceLoaderTest, ReportsWhatItFoundInTheOwnImage) {
  const LoaderRow& row = GetParam();
  const void* data = nullptr;
  DWORD size = 0;
  SetLastError(row.staleError);
  const DWORD result =
      zipstart::loadBinaryResource(GetModuleHandleW(nullptr), MAKEINTRESOURCEA(row.id), "BINARY", &data, &size);
  EXPECT_EQ(result, row.expectedResult) << row.label;
  const std::string text = data == nullptr ? std::string() : std::string(static_cast<const char*>(data), size);
  EXPECT_EQ(text, row.expectedText) << row.label;
}

INSTANTIATE_TEST_SUITE_P(Table, ResourceLoaderTest,
                         testing::Values(LoaderRow{"present", 500, 0, 0, "setup.exe"},
                                         LoaderRow{"empty, after an unrelated error", 502, 1234, 0, ""},
                                         LoaderRow{"empty", 502, 0, 0, ""},
                                         LoaderRow{"absent", 501, 0, ERROR_RESOURCE_NAME_NOT_FOUND, ""},
                                         LoaderRow{"stored as RT_RCDATA", 503, 0, ERROR_RESOURCE_NAME_NOT_FOUND, ""}));

}  // namespace
