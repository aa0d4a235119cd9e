// A System that serves the payload from memory, works in a temporary directory of the test's
// choosing and records what the launcher asked of Windows.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include "launcher/seam/system.h"
#include "launcher/work_dir/work_dir.h"
#include "path_directory.h"

class FakeSystem : public zipstart::System {
  // Appends to one of `files`.
  class AppendedFile : public zipstart::LogFile {
   public:
    explicit AppendedFile(std::string& text) : text_(text) {}
    void append(const std::string& bytes) override { text_ += bytes; }

   private:
    std::string& text_;
  };

  static constexpr std::uint32_t kErrorFileNotFound = 2;
  static constexpr std::uint32_t kErrorAccessDenied = 5;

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
  std::map<boost::filesystem::path, std::string> files;  // what was appended, by file; those that exist
  std::optional<std::uint32_t> appendError;              // every log file's open fails with it
  zipstart::Elevation elevated = zipstart::Elevation::none;
  std::set<boost::filesystem::path> adminOnlyFiles;  // of `files`: those the linked token's user may not append to
  std::wstring debugOutput;
  std::uint32_t programExitCode = 0;
  std::optional<std::uint32_t> startError;  // the program cannot be started
  std::function<void(const boost::filesystem::path& workDir)> whileRunning = [](const boost::filesystem::path&) {};
  std::mt19937 random{20261214};
  bool repeatRandom = false;  // every draw gives the same bytes
  zipstart::StartCommand started;
  int starts = 0;
  std::optional<boost::filesystem::path> heldMarker;  // the marker of this run, while held
  std::set<boost::filesystem::path> aliveWorkDirs;    // runs a sweep must take for alive
  int claims = 0;                                     // claims tried
  int listed = 0;                                     // names a sweep's listings looked at
  // Called after every claim that succeeded, with the names of the claimed marker and directory.
  std::function<void(const std::wstring& markerName, const std::wstring& workDirName)> afterClaim =
      [](const std::wstring&, const std::wstring&) {};
  // What the fake reports as the owner and access list of the directories it creates.
  static constexpr const wchar_t* kProtection = L"O:fake D:private";
  std::string privacyFlaw;  // what the directories it creates report (see PrivateDirectory::privacyFlaw)
  // The progress window: called on each attempt to open one (on the opening thread), before it
  // fails with `progressWindowError` if that is set; the titles of those opened; how many are open.
  std::function<void(zipstart::ExtractionProgress&)> onProgressWindow = [](zipstart::ExtractionProgress&) {};
  std::optional<std::uint32_t> progressWindowError;
  std::vector<std::wstring> progressWindowTitles;
  int openProgressWindows = 0;
  std::wstring launcherCommandLine = L"\"C:\\Downloads\\setup.exe\"";  // as double-clicked
  std::wstring language = L"en";
  std::vector<std::pair<std::wstring, std::wstring>> messages;  // title and text of each shown
  std::optional<std::uint32_t> messageError;                    // no message box can be shown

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

  std::unique_ptr<zipstart::LogFile> openLogFile(const boost::filesystem::path& path,
                                                 zipstart::LogOpening opening) override {
    if (appendError) throw zipstart::SystemError(*appendError, "opening the log", path);
    if (opening != zipstart::LogOpening::mayCreate && files.count(path) == 0)
      throw zipstart::SystemError(kErrorFileNotFound, "opening the log", path);
    if (opening == zipstart::LogOpening::existingUserMayAppend && adminOnlyFiles.count(path))
      throw zipstart::SystemError(kErrorAccessDenied, "opening the log", path);
    return std::make_unique<AppendedFile>(files[path]);
  }

  zipstart::Elevation elevation() override { return elevated; }

  void fillRandom(unsigned char* buffer, std::size_t size) override {
    std::mt19937 same{1};
    for (std::size_t i = 0; i < size; ++i) buffer[i] = static_cast<unsigned char>(repeatRandom ? same() : random());
  }

  boost::filesystem::path temporaryDirectory() override { return tempDir; }

  boost::filesystem::path fullPath(const std::wstring& path) override { return boost::filesystem::absolute(path); }

  boost::filesystem::path systemDirectory() override { return L"C:\\Windows\\System32"; }

  std::unique_ptr<zipstart::HeldDirectory> holdDirectory(zipstart::HeldFolder& parent, const std::wstring& name,
                                                         bool create) override {
    return create ? PathDirectory::created(parent.path() / name) : PathDirectory::opened(parent.path() / name);
  }

  std::wstring commandLine() override { return launcherCommandLine; }

  std::wstring userLanguage() override { return language; }

  void showMessage(const std::wstring& title, const std::wstring& text) override {
    if (messageError) throw zipstart::SystemError(*messageError, "showing the help");
    messages.emplace_back(title, text);
  }

  std::unique_ptr<zipstart::HeldFolder> holdFolder(const boost::filesystem::path& folder) override {
    return std::make_unique<PathFolder>(folder);
  }

  std::unique_ptr<zipstart::PrivateDirectory> createPrivateDirectory(zipstart::HeldFolder& parent,
                                                                     const std::wstring& name) override {
    const boost::filesystem::path path = parent.path() / name;
    if (!boost::filesystem::create_directory(path))
      throw zipstart::SystemError(zipstart::kErrorAlreadyExists, "creating the working directory", path);
    return std::make_unique<PathDirectory>(path, kProtection, privacyFlaw);
  }

  std::uint32_t runAndWait(zipstart::StartCommand& command, const boost::filesystem::path& workDir) override {
    ++starts;
    started = command;
    if (startError) throw zipstart::SystemError(*startError, "starting the target", workDir);
    whileRunning(workDir);
    return programExitCode;
  }

  void createRunMarker(const boost::filesystem::path& marker, const std::string& text) override {
    if (boost::filesystem::exists(boost::filesystem::symlink_status(marker)))
      throw zipstart::SystemError(zipstart::kErrorAlreadyExists, "creating the run marker", marker);
    boost::filesystem::ofstream(marker, std::ios::binary) << text;
    heldMarker = marker;
  }

  void releaseRunMarker(bool remove) override {
    if (heldMarker && remove) boost::filesystem::remove(*heldMarker);
    heldMarker.reset();
  }

  // In name order, as NTFS lists a folder, so that names planted to sort first come first.
  std::vector<std::wstring> namesEndingWith(const boost::filesystem::path& folder,
                                            const zipstart::NameListing& listing) override {
    std::vector<boost::filesystem::path> all(boost::filesystem::directory_iterator(folder), {});
    std::sort(all.begin(), all.end());
    std::vector<std::wstring> names;
    const std::wstring& suffix = listing.suffix;
    for (const boost::filesystem::path& entry : all) {
      if (names.size() == listing.limit || std::chrono::steady_clock::now() >= listing.deadline) break;
      ++listed;
      const std::wstring name = entry.filename().wstring();
      if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
          listing.wanted(name))
        names.push_back(name);
    }
    return names;
  }

  // Claims a plain marker file holding `text` that this run does not hold, beside a real directory
  // or none, unless the test says the run is alive; only with the protection of the fake's own.
  std::unique_ptr<zipstart::ClaimedRemains> claimRemains(zipstart::HeldFolder& folder, const std::wstring& markerName,
                                                         const std::wstring& workDirName, const std::string& text,
                                                         const std::wstring& protection) override {
    namespace fs = boost::filesystem;
    ++claims;
    const fs::path marker = folder.path() / markerName;
    const fs::path workDir = folder.path() / workDirName;
    if (!heldMarker || protection != kProtection || marker == heldMarker || aliveWorkDirs.count(workDir) ||
        fs::symlink_status(marker).type() != fs::regular_file)
      return nullptr;
    std::string content;
    std::getline(fs::ifstream(marker, std::ios::binary), content, '\0');
    const fs::file_type workDirType = fs::symlink_status(workDir).type();
    if (content != text || (workDirType != fs::directory_file && workDirType != fs::file_not_found)) return nullptr;
    auto claimed = std::make_unique<Claimed>(
        marker, workDirType == fs::directory_file ? std::make_unique<PathDirectory>(workDir) : nullptr);
    afterClaim(markerName, workDirName);
    return claimed;
  }

 private:
  struct Claimed : zipstart::ClaimedRemains {
    Claimed(boost::filesystem::path marker, std::unique_ptr<PathDirectory> workDir)
        : marker(std::move(marker)), workDir(std::move(workDir)) {}
    zipstart::HeldDirectory* directory() override { return workDir.get(); }
    void deleteBoth() override {
      if (workDir) workDir->remove();
      boost::filesystem::remove(marker);
    }
    boost::filesystem::path marker;
    std::unique_ptr<PathDirectory> workDir;
  };
};
