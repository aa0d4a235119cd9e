// The launcher's whole run sequence, natively on the build host, for the benchmark: the same
// checks, extraction and removal as under Windows, with the archive mapped from a file as the
// launcher maps its image. The target is looked up but not started (it is a Windows program; the
// benchmark times its start under Wine on its own).
// usage: native-extract ARCHIVE.zip TARGET
// The working directory is made in the host's temporary directory (TMPDIR). Exits with the run's
// exit code: 0 when the target was found in a tree that passed every check, else 1.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "host_system.h"
#include "launcher/run/run.h"
#include "tool/mapped_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: native-extract ARCHIVE.zip TARGET\n", stderr);
    return 2;
  }
  try {
    const zipstart::MappedFile archive(argv[1]);
    if (archive.size() > std::numeric_limits<std::uint32_t>::max())
      throw std::runtime_error("larger than a payload can be");
    HostSystem system({{archive.data(), static_cast<std::uint32_t>(archive.size())}, argv[2], "", ""});
    return static_cast<int>(zipstart::runLauncher(system));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "native-extract: %s\n", error.what());
    return 1;
  }
}
