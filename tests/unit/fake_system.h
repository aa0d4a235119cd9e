// A System that serves the payload from memory, works in a temporary directory of the test's
// choosing and records what the launcher asked of Windows.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>

#include <boost/filesystem/operations.hpp>

#include "launcher/system.h"

class FakeSystem : public zipstart::System {
 public:
  static constexpr std::uint32_t kResourceTypeNotFound = 1813;  // ERROR_RESOURCE_TYPE_NOT_FOUND

  boost::filesystem::path tempDir;
  std::map<int, std::string> resources;
  std::map<int, std::uint32_t> loaderErrors;
  std::uint32_t programExitCode = 0;
  std::optional<std::uint32_t> startError;  // the program cannot be started
  std::function<void(const boost::filesystem::path& workDir)> whileRunning = [](const boost::filesystem::path&) {};
  std::mt19937 random{20261214};
  bool repeatRandom = false;  // every draw gives the same bytes
  zipstart::StartCommand started;
  int starts = 0;

  zipstart::PayloadView loadBinaryResource(int id) override {
    if (loaderErrors.count(id)) throw zipstart::SystemError(loaderErrors[id], "loading resource");
    const auto found = resources.find(id);
    if (found == resources.end()) throw zipstart::SystemError(kResourceTypeNotFound, "loading resource");
    if (found->second.empty()) return {};
    return {found->second.data(), static_cast<std::uint32_t>(found->second.size())};
  }

  void fillRandom(unsigned char* buffer, std::size_t size) override {
    std::mt19937 same{1};
    for (std::size_t i = 0; i < size; ++i) buffer[i] = static_cast<unsigned char>(repeatRandom ? same() : random());
  }

  boost::filesystem::path temporaryDirectory() override { return tempDir; }

  boost::filesystem::path systemDirectory() override { return L"C:\\Windows\\System32"; }

  void createPrivateDirectory(const boost::filesystem::path& path) override {
    if (!boost::filesystem::create_directory(path))
      throw zipstart::SystemError(zipstart::kErrorAlreadyExists, "creating the working directory", path);
  }

  std::uint32_t runAndWait(zipstart::StartCommand& command, const boost::filesystem::path& workDir) override {
    ++starts;
    started = command;
    if (startError) throw zipstart::SystemError(*startError, "starting the target", workDir);
    whileRunning(workDir);
    return programExitCode;
  }
};
