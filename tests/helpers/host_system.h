// The launcher's seam on a POSIX build host, for the native benchmark and the fuzz target: the
// payload from memory, a temporary directory from TMPDIR, a directory only its owner may enter,
// /usr/bin as the system directory, and a target that is never started (it is a Windows program)
// but counts as having run and returned 0. Debug output goes to stderr, errors are put into words
// by strerror. Directories are held by path only (path_directory.h). The log is a regular file
// opened without following a link at its name, and the run never counts as elevated. Run markers
// are plain files, and nothing is ever swept: the host has no way to tell whether a run is alive.
// There is no display: the progress window is never shown, nor a message. The launcher's command
// line is its name alone: a run as double-clicked.
#pragma once

#include <string>

#include "launcher/run/payload.h"
#include "launcher/seam/system.h"

class HostSystem : public zipstart::System {
 public:
  // `payload`'s archive bytes must outlive this object.
  explicit HostSystem(zipstart::Payload payload) : payload_(std::move(payload)) {}

  zipstart::PayloadView loadBinaryResource(int id) override;
  std::wstring errorMessage(std::uint32_t code) override;
  void writeDebugOutput(const std::wstring& text) override;
  std::unique_ptr<zipstart::ProgressWindow> openProgressWindow(const std::wstring& title,
                                                               zipstart::ExtractionProgress& progress) override;
  std::optional<std::wstring> environmentVariable(const std::wstring& name) override;
  std::unique_ptr<zipstart::LogFile> openLogFile(const boost::filesystem::path& path,
                                                 zipstart::LogOpening opening) override;
  zipstart::Elevation elevation() override { return zipstart::Elevation::none; }
  void fillRandom(unsigned char* buffer, std::size_t size) override;
  boost::filesystem::path temporaryDirectory() override;
  boost::filesystem::path fullPath(const std::wstring& path) override;
  boost::filesystem::path systemDirectory() override;
  std::unique_ptr<zipstart::HeldFolder> holdFolder(const boost::filesystem::path& folder) override;
  std::unique_ptr<zipstart::PrivateDirectory> createPrivateDirectory(zipstart::HeldFolder& parent,
                                                                     const std::wstring& name) override;
  std::unique_ptr<zipstart::HeldDirectory> holdDirectory(zipstart::HeldFolder& parent, const std::wstring& name,
                                                         bool create) override;
  std::wstring commandLine() override;
  std::wstring userLanguage() override;
  void showMessage(const std::wstring& title, const std::wstring& text) override;
  std::uint32_t runAndWait(zipstart::StartCommand& command, const boost::filesystem::path& workDir) override;
  void createRunMarker(const boost::filesystem::path& marker, const std::string& text) override;
  void releaseRunMarker(bool remove) override;
  std::vector<std::wstring> namesEndingWith(const boost::filesystem::path& folder,
                                            const zipstart::NameListing& listing) override;
  std::unique_ptr<zipstart::ClaimedRemains> claimRemains(zipstart::HeldFolder& folder, const std::wstring& markerName,
                                                         const std::wstring& workDirName, const std::string& text,
                                                         const std::wstring& protection) override;

 private:
  zipstart::Payload payload_;
  boost::filesystem::path marker_;
};
