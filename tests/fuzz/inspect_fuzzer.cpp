// libFuzzer target: `zipstart inspect` on arbitrary image bytes, the way an author inspects a setup
// they downloaded (the PE headers, the resource directory, the version block, the payload's
// checks). Refusals are the expected outcome; a crash, a sanitizer report, a leak, a hang or
// running out of memory is a finding.
#include <unistd.h>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "tool/inspect.h"

namespace {

// The tool reads images from files; one per fuzzing process, rewritten for each input.
const boost::filesystem::path& imageFile() {
  static const boost::filesystem::path file =
      boost::filesystem::temp_directory_path() / ("inspect-fuzzer-" + std::to_string(getpid()) + ".exe");
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    boost::filesystem::ofstream out(imageFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::ostringstream report;
  try {
    zipstart::inspect(imageFile(), report);
  } catch (const std::exception&) {
    // Not a setup launcher of ours: the tool exits with 2.
  }
  boost::filesystem::remove(imageFile());
  return 0;
}
