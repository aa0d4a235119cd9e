#include "host_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include <boost/filesystem/operations.hpp>
#include <boost/locale/encoding_utf.hpp>

#include "launcher/seam/resource_ids.h"
#include "path_directory.h"

namespace {

zipstart::PayloadView viewOf(const std::string& text) { return {text.data(), static_cast<std::uint32_t>(text.size())}; }

}  // namespace

zipstart::PayloadView HostSystem::loadBinaryResource(int id) {
  if (id == IDR_ARCHIVE) return payload_.archive;
  if (id == IDR_TARGET) return viewOf(payload_.target);
  if (id == IDR_ARGUMENTS) return viewOf(payload_.arguments);
  if (id == IDR_PROGRESS_TITLE && !payload_.progressTitle.empty()) return viewOf(payload_.progressTitle);
  // The optional title missing is told apart by Windows's code for it, as the launcher expects.
  const std::uint32_t code = id == IDR_PROGRESS_TITLE ? zipstart::kErrorResourceNameNotFound : ENOENT;
  throw zipstart::SystemError(code, "loading resource " + std::to_string(id));
}

std::wstring HostSystem::errorMessage(std::uint32_t code) {
  return boost::locale::conv::utf_to_utf<wchar_t>(std::strerror(static_cast<int>(code)));
}

void HostSystem::writeDebugOutput(const std::wstring& text) {
  std::fprintf(stderr, "%s\n", boost::locale::conv::utf_to_utf<char>(text).c_str());
}

std::unique_ptr<zipstart::ProgressWindow> HostSystem::openProgressWindow(const std::wstring&,
                                                                         zipstart::ExtractionProgress&) {
  throw zipstart::SystemError(ENXIO, "opening the progress window");
}

std::optional<std::wstring> HostSystem::environmentVariable(const std::wstring& name) {
  const char* value = std::getenv(boost::locale::conv::utf_to_utf<char>(name).c_str());
  if (value == nullptr) return std::nullopt;
  return boost::locale::conv::utf_to_utf<wchar_t>(value);
}

namespace {

class HostLogFile : public zipstart::LogFile {
 public:
  explicit HostLogFile(int file) : file_(file) {}
  ~HostLogFile() override { ::close(file_); }

  void append(const std::string& bytes) override {
    if (::write(file_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      throw zipstart::SystemError(static_cast<std::uint32_t>(errno), "writing the log");
  }

 private:
  int file_;
};

}  // namespace

std::unique_ptr<zipstart::LogFile> HostSystem::openLogFile(const boost::filesystem::path& path,
                                                           zipstart::LogOpening opening) {
  // Non-blocking, so that a FIFO does not hold the open up before it is refused.
  const int create = opening == zipstart::LogOpening::mayCreate ? O_CREAT : 0;
  const int file = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | create, 0644);
  if (file < 0) throw zipstart::SystemError(static_cast<std::uint32_t>(errno), "opening the log", path);
  auto log = std::make_unique<HostLogFile>(file);
  struct stat status {};
  if (::fstat(file, &status) != 0)
    throw zipstart::SystemError(static_cast<std::uint32_t>(errno), "opening the log", path);
  const bool hardLinked = opening == zipstart::LogOpening::existingLocalOnly && status.st_nlink > 1;
  if (!S_ISREG(status.st_mode) || hardLinked) throw zipstart::SystemError(EINVAL, "opening the log", path);
  return log;
}

void HostSystem::fillRandom(unsigned char* buffer, std::size_t size) {
  std::random_device source;
  for (std::size_t i = 0; i < size; ++i) buffer[i] = static_cast<unsigned char>(source());
}

boost::filesystem::path HostSystem::temporaryDirectory() { return boost::filesystem::temp_directory_path(); }

std::unique_ptr<zipstart::HeldFolder> HostSystem::holdFolder(const boost::filesystem::path& folder) {
  return std::make_unique<PathFolder>(boost::filesystem::canonical(folder));
}

std::unique_ptr<zipstart::PrivateDirectory> HostSystem::createPrivateDirectory(zipstart::HeldFolder& parent,
                                                                               const std::wstring& name) {
  const boost::filesystem::path path = parent.path() / name;
  if (::mkdir(path.c_str(), 0700) == 0) return std::make_unique<PathDirectory>(path);
  const int error = errno;
  throw zipstart::SystemError(error == EEXIST ? zipstart::kErrorAlreadyExists : static_cast<std::uint32_t>(error),
                              "creating the working directory", path);
}

boost::filesystem::path HostSystem::fullPath(const std::wstring& path) { return boost::filesystem::absolute(path); }

std::unique_ptr<zipstart::HeldDirectory> HostSystem::holdDirectory(zipstart::HeldFolder& parent,
                                                                   const std::wstring& name, bool create) {
  return create ? PathDirectory::created(parent.path() / name) : PathDirectory::opened(parent.path() / name);
}

std::wstring HostSystem::commandLine() { return L"setup"; }

std::wstring HostSystem::userLanguage() { return {}; }

void HostSystem::showMessage(const std::wstring&, const std::wstring&) {
  throw zipstart::SystemError(ENXIO, "showing the help");
}

boost::filesystem::path HostSystem::systemDirectory() { return "/usr/bin"; }

std::uint32_t HostSystem::runAndWait(zipstart::StartCommand&, const boost::filesystem::path&) { return 0; }

void HostSystem::createRunMarker(const boost::filesystem::path& marker, const std::string& text) {
  const int file = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (file < 0) {
    const int error = errno;
    throw zipstart::SystemError(error == EEXIST ? zipstart::kErrorAlreadyExists : static_cast<std::uint32_t>(error),
                                "creating the run marker", marker);
  }
  const ssize_t written = ::write(file, text.data(), text.size());
  const int error = errno;
  ::close(file);
  if (written != static_cast<ssize_t>(text.size())) {
    ::unlink(marker.c_str());
    throw zipstart::SystemError(static_cast<std::uint32_t>(error), "writing the run marker", marker);
  }
  marker_ = marker;
}

void HostSystem::releaseRunMarker(bool remove) {
  if (remove && !marker_.empty()) ::unlink(marker_.c_str());
  marker_.clear();
}

std::vector<std::wstring> HostSystem::namesEndingWith(const boost::filesystem::path&, const zipstart::NameListing&) {
  return {};
}

std::unique_ptr<zipstart::ClaimedRemains> HostSystem::claimRemains(zipstart::HeldFolder&, const std::wstring&,
                                                                   const std::wstring&, const std::string&,
                                                                   const std::wstring&) {
  return nullptr;
}
