// One end-to-end case: a launcher image with its own payload, started with a private temporary
// directory below the case folder, and what it left behind.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace e2e {

namespace fs = boost::filesystem;

struct Outcome {
  std::uint32_t exitCode = 0;
  std::string report;                   // what the started probe wrote; empty when it did not run
  std::vector<std::string> leftovers;   // everything still in the temporary directory
  std::vector<std::string> caseFolder;  // everything in the case folder afterwards
};

// Resources for the archive file `archive` (made by make_archives.py), the target name and the
// argument text, each exactly as given.
std::vector<harness::Resource> payload(const std::string& archive, const std::string& target,
                                       const std::string& arguments = std::string(1, '\0'));

// The same for an archive given as its bytes.
std::vector<harness::Resource> payloadOf(std::string archiveBytes, const std::string& target,
                                         const std::string& arguments = std::string(1, '\0'));

// The case folder of the running test: fresh on first use.
fs::path caseFolder();

// Stamps `resources` into a copy of the bare launcher, runs it and collects the outcome.
// `environment` is added to the launcher's environment; `arguments` is the launcher's own
// command line after its path; the temporary directory is the case folder's `tempName`;
// `baseImage` names the build product the resources are added to.
Outcome runLauncher(const std::vector<harness::Resource>& resources, harness::Environment environment = {},
                    const std::wstring& arguments = L"", const std::wstring& tempName = L"temp",
                    const std::string& baseImage = "launcher");

// The same, calling `whileRunning` with the launcher's process once it has started.
Outcome runLauncherWhile(const std::vector<harness::Resource>& resources, harness::Environment environment,
                         const std::function<void(HANDLE launcher)>& whileRunning, const std::wstring& arguments = L"");

// The value of "key: value" in a probe report; empty when absent.
std::string reportValue(const std::string& report, const std::string& key);

// Ends the program the probe started and left running (its "started-process-id"). Returns whether
// it was still running, which nothing else ends in the meantime.
bool endStartedProgram(const Outcome& outcome);

// The case folder's listing when the run wrote nothing outside its temporary directory.
std::vector<std::string> untouchedCaseFolder(bool probeRan);

}  // namespace e2e
