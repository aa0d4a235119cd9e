#include "pack/execution_level.h"

#include <gtest/gtest.h>

#include <string>

#include "pack/pack_error.h"

namespace zipstart {
namespace {

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The ways a manifest may spell the element and its attribute; only the value may change.
TEST(ExecutionLevel, ReplacesOnlyTheLevelsValue) {
  const std::string cases[][2] = {
      {R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)", "asInvoker"},
      {R"(<requestedExecutionLevel uiAccess='false' level='requireAdministrator'/>)", "requireAdministrator"},
      {"<requestedExecutionLevel\r\n  level = \"highestAvailable\"></requestedExecutionLevel>", "highestAvailable"},
      {R"(<v3:requestedExecutionLevel level="asInvoker"/>)", "asInvoker"},
      // A longer name that ends the same way is another attribute.
      {R"(<requestedExecutionLevel uilevel="x" level="asInvoker"/>)", "asInvoker"},
      // Windows reads the value as written; inspect shows it so.
      {R"(<requestedExecutionLevel level="Administrator"/>)", "Administrator"},
  };
  for (const auto& [manifest, level] : cases) {
    const std::string prefix = "<?xml version=\"1.0\"?><assembly><!-- requestedExecutionLevel -->";
    const Bytes bytes = bytesOf(prefix + manifest + "</assembly>");
    EXPECT_EQ(manifestExecutionLevel(bytes), level) << manifest;
    std::string expected = prefix + manifest + "</assembly>";
    expected.replace(expected.rfind(level), level.size(), "highestAvailable");
    EXPECT_EQ(withExecutionLevel(bytes, ExecutionLevel::highestAvailable), bytesOf(expected)) << manifest;
  }
}

TEST(ExecutionLevel, RefusesAManifestWithoutOneLevel) {
  const std::string cases[] = {
      "<assembly/>",
      R"(<requestedPrivileges><requestedExecutionLevels level="asInvoker"/></requestedPrivileges>)",
      R"(<requestedExecutionLevel uiAccess="false"/>)",
      R"(<requestedExecutionLevel level=asInvoker/>)",
      R"(<requestedExecutionLevel level="asInvoker)",
      R"(<requestedExecutionLevel level="asInvoker"/><requestedExecutionLevel level="asInvoker"/>)",
      R"(<requestedExecutionLevel level)",
  };
  for (const std::string& manifest : cases) {
    EXPECT_THROW(manifestExecutionLevel(bytesOf(manifest)), ImageFormatError) << manifest;
    EXPECT_THROW(withExecutionLevel(bytesOf(manifest), ExecutionLevel::asInvoker), ImageFormatError) << manifest;
  }
}

TEST(ExecutionLevel, KnowsExactlyTheThreeSpellings) {
  for (const ExecutionLevel level :
       {ExecutionLevel::asInvoker, ExecutionLevel::highestAvailable, ExecutionLevel::requireAdministrator})
    EXPECT_EQ(executionLevelNamed(executionLevelName(level)), level);
  for (const char* name : {"", "asinvoker", "RequireAdministrator", "admin", "asInvoker "})
    EXPECT_FALSE(executionLevelNamed(name)) << name;
}

}  // namespace
}  // namespace zipstart
