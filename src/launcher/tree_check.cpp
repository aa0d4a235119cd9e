/*
 * Walks the listing in order, compares each entry with what the file system shows at its path, and
 * throws at the first mismatch.
 */
#include "launcher/tree_check.h"

#include <boost/filesystem/operations.hpp>

#include "launcher/entry_path.h"
#include "launcher/zip/damaged_payload.h"

namespace zipstart {

namespace fs = boost::filesystem;

void checkExtractedTree(const ZipStructure& structure, const fs::path& workDir) {
  for (const ZipEntry& entry : structure.entries) {
    const fs::path path = workDir / entryPath(entry.name);
    if (entry.isDirectory && !fs::is_directory(path)) throw damagedEntry(entry.name, "its folder was not created");
    // The regular-file test comes first, since file_size fails on a folder or a missing path;
    // sizes are compared, contents are not.
    if (!entry.isDirectory && (!fs::is_regular_file(path) || fs::file_size(path) != entry.uncompressedSize))
      throw damagedEntry(entry.name, "the file on disk differs from the listing");
  }
}

}  // namespace zipstart
