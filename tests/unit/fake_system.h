// A System that serves the payload from memory, works in a temporary directory of the test's
// choosing and records what the launcher asked of Windows.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "launcher/system.h"

class FakeSystem : public zipstart::System {
  // Counts itself as open while it lives.
  class Window : public zipstart::ProgressWindow {
   public:
    explicit Window(int& open) : open_(open) { ++open_; }
    ~Window() override { --open_; }

   private:
    int& open_;
  };

 public:
  boost::filesystem::path tempDir;
  std::map<int, std::string> resources;
  std::map<int, std::uint32_t> loaderErrors;
  std::map<std::wstring, std::wstring> environment;
  std::map<boost::filesystem::path, std::string> files;  // what was appended, by file
  std::optional<std::uint32_t> appendError;              // every append fails with it
  std::wstring debugOutput;
  std::uint32_t programExitCode = 0;
  std::optional<std::uint32_t> startError;  // the program cannot be started
  std::function<void(const boost::filesystem::path& workDir)> whileRunning = [](const boost::filesystem::path&) {};
  std::mt19937 random{20261214};
  bool repeatRandom = false;  // every draw gives the same bytes
  zipstart::StartCommand started;
  int starts = 0;
  // The progress window: called on each attempt to open one (on the opening thread), before it
  // fails with `progressWindowError` if that is set; the titles of those opened; how many are open.
  std::function<void(zipstart::ExtractionProgress&)> onProgressWindow = [](zipstart::ExtractionProgress&) {};
  std::optional<std::uint32_t> progressWindowError;
  std::vector<std::wstring> progressWindowTitles;
  int openProgressWindows = 0;

  zipstart::PayloadView loadBinaryResource(int id) override {
    if (loaderErrors.count(id)) throw zipstart::SystemError(loaderErrors[id], "loading resource");
    const auto found = resources.find(id);
    if (found == resources.end()) throw zipstart::SystemError(zipstart::kErrorResourceTypeNotFound, "loading resource");
    if (found->second.empty()) return {};
    return {found->second.data(), static_cast<std::uint32_t>(found->second.size())};
  }

  std::wstring errorMessage(std::uint32_t code) override { return L"message " + std::to_wstring(code); }

  void writeDebugOutput(const std::wstring& text) override { debugOutput += text; }

  std::unique_ptr<zipstart::ProgressWindow> openProgressWindow(const std::wstring& title,
                                                               zipstart::ExtractionProgress& progress) override {
    onProgressWindow(progress);
    if (progressWindowError) throw zipstart::SystemError(*progressWindowError, "opening the progress window");
    progressWindowTitles.push_back(title);
    return std::make_unique<Window>(openProgressWindows);
  }

  std::optional<std::wstring> environmentVariable(const std::wstring& name) override {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  }

  void appendToFile(const boost::filesystem::path& path, const std::string& bytes) override {
    if (appendError) throw zipstart::SystemError(*appendError, "opening the log", path);
    files[path] += bytes;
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
