// A System that serves the payload from memory and records what the launcher asked of Windows.
#pragma once

#include <functional>
#include <map>
#include <random>
#include <string>

#include <boost/filesystem/operations.hpp>

#include "launcher/system.h"

class FakeSystem : public zipstart::System {
 public:
  std::map<int, std::string> resources;
  std::map<int, std::uint32_t> loaderErrors;
  std::optional<std::uint32_t> programExitCode = 0;
  std::function<void(const boost::filesystem::path& workDir)> whileRunning = [](const boost::filesystem::path&) {};
  std::mt19937 random{20261214};
  bool repeatRandom = false;  // every draw gives the same bytes
  std::wstring startedCommandLine;
  int starts = 0;

  std::uint32_t loadBinaryResource(int id, zipstart::PayloadView& view) override {
    if (loaderErrors.count(id)) return loaderErrors[id];
    const auto found = resources.find(id);
    if (found == resources.end()) return 1813;  // ERROR_RESOURCE_TYPE_NOT_FOUND
    view.data = found->second.empty() ? nullptr : found->second.data();
    view.size = static_cast<std::uint32_t>(found->second.size());
    return 0;
  }

  void fillRandom(unsigned char* buffer, std::size_t size) override {
    std::mt19937 same{1};
    for (std::size_t i = 0; i < size; ++i) buffer[i] = static_cast<unsigned char>(repeatRandom ? same() : random());
  }

  bool createPrivateDirectory(const boost::filesystem::path& path) override {
    return boost::filesystem::create_directory(path);
  }

  std::optional<std::uint32_t> runAndWait(std::wstring& commandLine, const boost::filesystem::path& workDir) override {
    ++starts;
    startedCommandLine = commandLine;
    whileRunning(workDir);
    return programExitCode;
  }
};
