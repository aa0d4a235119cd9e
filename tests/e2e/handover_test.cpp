// Setups that hand over to a second program and end: the launcher waits for the programs of the
// payload, not for those that lie elsewhere.
#include <gmock/gmock.h>

#include <boost/filesystem/operations.hpp>

#include "launcher_case.h"

namespace e2e {
namespace {

using testing::IsEmpty;

TEST(HandOver, WaitsForASecondStageFromThePayloadAndKeepsTheFirstStagesExitCode) {
  const fs::path found = caseFolder() / "second.txt";
  const Outcome outcome =
      runLauncher(payload("handover.zip", "setup.exe"),
                  {{L"ZIPSTART_PROBE_EXIT", L"7"},
                   {L"ZIPSTART_PROBE_START", L"second.exe --read 1500 data\\readme.txt \"" + found.wstring() + L"\""}});
  EXPECT_EQ(outcome.exitCode, 7u);
  ASSERT_TRUE(fs::exists(found)) << "the second stage had not ended when the launcher did";
  EXPECT_EQ(harness::readFile(found), "found: readme");
  EXPECT_THAT(outcome.leftovers, IsEmpty());
}

TEST(HandOver, DoesNotWaitForAProgramFromOutsideTheWorkingDirectory) {
  const Outcome outcome =
      runLauncher(payload("handover.zip", "setup.exe"),
                  {{L"ZIPSTART_PROBE_EXIT", L"7"},
                   {L"ZIPSTART_PROBE_START", L"\"" + harness::buildProduct("probe").wstring() + L"\" --sleep 60000"}});
  EXPECT_EQ(outcome.exitCode, 7u);
  EXPECT_THAT(outcome.leftovers, IsEmpty());
  EXPECT_TRUE(endStartedProgram(outcome)) << "the launcher waited for the program from outside";
}

}  // namespace
}  // namespace e2e
