// Targets that Windows does not start by themselves: scripts through the command interpreter,
// Windows Installer packages through msiexec.
#include <gmock/gmock.h>

#include <boost/filesystem/operations.hpp>

#include "launcher_case.h"

namespace e2e {
namespace {

using testing::IsEmpty;

TEST(TargetKinds, ScriptRunsWithItsArgumentsFromATemporaryDirectoryOfAnyName) {
  // Every character the command interpreter treats specially, and a variable it would expand:
  // were the path on its command line, it would look for the script in "... 3010 y".
  const std::wstring tempName = L"temp dir & 100% (x) ^! %ZIPSTART_PROBE_EXIT% y";
  const Outcome outcome = runLauncher(payload("script.zip", "sub dir/Install (1) & go.cmd", "/q \"two words\" end"),
                                      {{L"ZIPSTART_PROBE_EXIT", L"3010"}}, L"", tempName);
  EXPECT_EQ(outcome.exitCode, 3010u);
  EXPECT_EQ(reportValue(outcome.report, "argc"), "4");
  EXPECT_EQ(reportValue(outcome.report, "argv[1]"), "/q");
  EXPECT_EQ(reportValue(outcome.report, "argv[2]"), "two words");
  EXPECT_EQ(reportValue(outcome.report, "argv[3]"), "end");
  EXPECT_EQ(fs::path(reportValue(outcome.report, "current-directory")).parent_path(), caseFolder() / tempName);
  EXPECT_THAT(outcome.leftovers, IsEmpty());
}

fs::path systemProgram(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  GetSystemDirectoryW(folder, MAX_PATH);
  return fs::path(folder) / name;
}

// Removes what an earlier run of the package registered, so that each run installs afresh.
void uninstall(const fs::path& package) {
  harness::runAndWait(systemProgram(L"msiexec.exe"), L"/x \"" + package.wstring() + L"\" /qn", {});
}

TEST(TargetKinds, PackageInstallsThroughMsiexecAndItsExitCodeComesBack) {
  struct Row {
    const char* archive;
    std::string target;
    std::uint32_t exitCode;
    bool installs;
  };
  const Row rows[] = {{"package.zip", "product.msi", 0, true},
                      {"refusing-package.zip", "setup/Product.MSI", 1603, false}};  // its launch condition fails
  const fs::path package = harness::buildProduct("packages") / "installs.msi";
  for (const Row& row : rows) {
    uninstall(package);
    const fs::path installed = caseFolder() / "installed";
    fs::remove_all(installed);
    const std::string arguments = "/qn INSTALLDIR=\"" + installed.string() + "\"";
    const Outcome outcome = runLauncher(payload(row.archive, row.target, arguments));
    EXPECT_EQ(outcome.exitCode, row.exitCode) << row.archive;
    EXPECT_EQ(fs::exists(installed / "installed.txt"), row.installs) << row.archive;
    EXPECT_THAT(outcome.leftovers, IsEmpty()) << row.archive;
    uninstall(package);
  }
}

}  // namespace
}  // namespace e2e
