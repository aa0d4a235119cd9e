#include "launcher_case.h"

#include <sstream>

#include <boost/filesystem/operations.hpp>

namespace e2e {

std::vector<harness::Resource> payload(const std::string& archive, const std::string& target,
                                       const std::string& arguments) {
  return payloadOf(harness::readFile(harness::buildProduct("archives") / archive), target, arguments);
}

std::vector<harness::Resource> payloadOf(std::string archiveBytes, const std::string& target,
                                         const std::string& arguments) {
  return {{500, std::move(archiveBytes)}, {501, target}, {502, arguments}};
}

fs::path caseFolder() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  static std::string prepared;
  const fs::path folder = fs::current_path() / "e2e-cases" / test->test_suite_name() / test->name();
  if (prepared != folder.string()) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    prepared = folder.string();
  }
  return folder;
}

namespace {

Outcome runCase(const std::vector<harness::Resource>& resources, harness::Environment environment,
                const std::wstring& arguments, const std::wstring& tempName, const std::string& baseImage,
                const std::function<void(HANDLE launcher)>& whileRunning) {
  const fs::path folder = caseFolder();
  const fs::path launcher = folder / "launcher.exe";
  const fs::path temp = folder / tempName;
  const fs::path report = folder / "report.txt";
  fs::remove(report);
  fs::remove_all(temp);
  fs::create_directories(temp);
  harness::stampLauncher(harness::buildProduct(baseImage), launcher, resources);
  environment.emplace(L"TEMP", temp.wstring());
  environment.emplace(L"TMP", temp.wstring());
  environment.emplace(L"ZIPSTART_PROBE_REPORT", report.wstring());

  Outcome outcome;
  const HANDLE process = harness::start(launcher, arguments, environment);
  whileRunning(process);
  outcome.exitCode = harness::waitForExit(process);
  if (fs::exists(report)) outcome.report = harness::readFile(report);
  outcome.leftovers = harness::listTree(temp);
  outcome.caseFolder = harness::listTree(folder);
  return outcome;
}

}  // namespace

Outcome runLauncher(const std::vector<harness::Resource>& resources, harness::Environment environment,
                    const std::wstring& arguments, const std::wstring& tempName, const std::string& baseImage) {
  return runCase(resources, std::move(environment), arguments, tempName, baseImage, [](HANDLE) {});
}

Outcome runLauncherWhile(const std::vector<harness::Resource>& resources, harness::Environment environment,
                         const std::function<void(HANDLE launcher)>& whileRunning, const std::wstring& arguments) {
  return runCase(resources, std::move(environment), arguments, L"temp", "launcher", whileRunning);
}

std::string reportValue(const std::string& report, const std::string& key) {
  const std::string prefix = key + ": ";
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  return {};
}

bool endStartedProgram(const Outcome& outcome) {
  const auto id = static_cast<DWORD>(std::stoul(reportValue(outcome.report, "started-process-id")));
  const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
  if (process == nullptr) return false;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  TerminateProcess(process, 0);
  WaitForSingleObject(process, INFINITE);
  CloseHandle(process);
  return running;
}

std::vector<std::string> untouchedCaseFolder(bool probeRan) {
  if (probeRan) return {"launcher.exe", "report.txt", "temp/"};
  return {"launcher.exe", "temp/"};
}

}  // namespace e2e
