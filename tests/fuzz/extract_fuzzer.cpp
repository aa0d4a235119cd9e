// libFuzzer target: the launcher's extraction path on arbitrary archive bytes. Every input goes
// the way the launcher's run takes a payload: the archive check, a fresh working folder, the
// free-space check, extraction and the check of the extracted tree; then the folder is removed.
// Refusals are the expected outcome; a crash, a sanitizer report, a leak or a hang is a finding.
#include <boost/filesystem/operations.hpp>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "launcher/archive_check.h"
#include "launcher/extraction.h"
#include "launcher/free_space.h"

namespace {

namespace fs = boost::filesystem;

constexpr const char* kWorkDirModel = "zipstart-fuzz-%%%%-%%%%-%%%%";

void extractInto(const char* bytes, std::size_t size, const fs::path& workDir) {
  const zipstart::ZipStructure structure = zipstart::checkArchive(bytes, size);
  fs::create_directory(workDir);
  zipstart::requireFreeSpace(workDir, structure.unpackedTotal);
  zipstart::ArchiveExtraction extraction({bytes, static_cast<std::uint32_t>(size)}, structure, workDir);
  extraction.extractAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path workDir = fs::temp_directory_path() / fs::unique_path(kWorkDirModel);
  try {
    extractInto(reinterpret_cast<const char*>(data), size, workDir);
  } catch (const std::exception&) {
    // A refusal: the launcher's run ends with exit code 1 here.
  }
  fs::remove_all(workDir);
  return 0;
}
