// The launcher's whole run sequence, natively on the build host, for the benchmark: the same
// checks, extraction and removal as under Windows, with the archive mapped from a file as the
// launcher maps its image. The target is looked up but not started (it is a Windows program; the
// benchmark times its start under Wine on its own).
// usage: native-extract ARCHIVE.zip TARGET
// The working directory is made in the host's temporary directory (TMPDIR). Exits with the run's
// exit code: 0 when the target was found in a tree that passed every check, else 1.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include <boost/filesystem/operations.hpp>

#include "launcher/resource_ids.h"
#include "launcher/run.h"
#include "launcher/system.h"
#include "tool/mapped_file.h"

namespace {

namespace fs = boost::filesystem;

// The host's stand-in for the Windows seam: payload resources from memory, a directory only its
// owner may enter, and a target that is never started.
class HostSystem : public zipstart::System {
 public:
  HostSystem(zipstart::PayloadView archive, std::string target) : archive_(archive), target_(std::move(target)) {}

  std::uint32_t loadBinaryResource(int id, zipstart::PayloadView& view) override {
    if (id == IDR_ARCHIVE) view = archive_;
    if (id == IDR_TARGET) view = {target_.data(), static_cast<std::uint32_t>(target_.size())};
    return 0;  // no arguments: 502 is found and empty
  }

  void fillRandom(unsigned char* buffer, std::size_t size) override {
    std::random_device source;
    for (std::size_t i = 0; i < size; ++i) buffer[i] = static_cast<unsigned char>(source());
  }

  bool createPrivateDirectory(const fs::path& path) override {
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    if (errno == EEXIST) return false;
    throw fs::filesystem_error("cannot create directory", path, {errno, boost::system::system_category()});
  }

  std::optional<std::uint32_t> runAndWait(std::wstring&, const fs::path&) override { return 0; }

 private:
  zipstart::PayloadView archive_;
  std::string target_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: native-extract ARCHIVE.zip TARGET\n", stderr);
    return 2;
  }
  try {
    const zipstart::MappedFile archive(argv[1]);
    if (archive.size() > std::numeric_limits<std::uint32_t>::max())
      throw std::runtime_error("larger than a payload can be");
    HostSystem system({archive.data(), static_cast<std::uint32_t>(archive.size())}, argv[2]);
    return static_cast<int>(zipstart::runLauncher(system));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "native-extract: %s\n", error.what());
    return 1;
  }
}
