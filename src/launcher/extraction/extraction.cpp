#include "launcher/extraction/extraction.h"

#include <boost/filesystem/operations.hpp>
#include <memory>
#include <set>
#include <vector>

#include "launcher/extraction/entry_writer.h"
#include "launcher/extraction/file_threads.h"
#include "launcher/extraction/solid_run.h"
#include "launcher/names/entry_path.h"
#include "launcher/zip/damaged_payload.h"
#include "launcher/zip/solid_layout.h"

namespace zipstart {

namespace fs = boost::filesystem;

namespace {

// Every folder an entry names or lies in, relative to the working directory. A set of paths
// orders each parent before what lies below it.
std::set<fs::path> foldersOf(const ZipStructure& structure) {
  std::set<fs::path> folders;
  for (const ZipEntry& entry : structure.entries) {
    const fs::path path = entryPath(entry.name);
    for (fs::path folder = entry.isDirectory ? path : path.parent_path(); !folder.empty();
         folder = folder.parent_path())
      folders.insert(folder);
  }
  return folders;
}

void createFolders(const ZipStructure& structure, const fs::path& workDir) {
  for (const fs::path& folder : foldersOf(structure)) {
    // The working directory starts empty: a folder there already is another name of an earlier
    // one (an 8.3 short name, a case the name check does not fold).
    if (!fs::create_directory(workDir / folder))
      throw DamagedPayload("folder \"" + folder.string() + "\" was there already: two entries name the same folder");
  }
}

}  // namespace

void extractArchive(PayloadView archive, const ZipStructure& structure, const fs::path& workDir,
                    ExtractionProgress& progress) {
  createFolders(structure, workDir);
  const std::vector<ZipEntry>& entries = structure.entries;
  runOnFileThreads(entries.size(), [&] {
    auto writer = std::make_shared<EntryWriter>(progress);
    return [writer, &entries, &archive, &workDir, &progress](std::size_t index) {
      progress.stopIfCancelled();
      const ZipEntry& entry = entries[index];
      if (hasOwnData(entry)) writer->write(archive.data + entry.dataOffset, entry, workDir / entryPath(entry.name));
    };
  });
  runOnSolidStream(archive, structure, [&] {
    auto writer = std::make_shared<EntryWriter>(progress);
    return [writer, &workDir, &progress](const ZipEntry& member, Decoder& data) {
      progress.stopIfCancelled();
      writer->write(data, member, workDir / entryPath(member.name));
    };
  });
}

}  // namespace zipstart
