#include "launcher/extraction/extraction.h"

#include <map>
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

// Each folder held from its creation until every file is written, the files created relative to
// it: none can be renamed away and replaced by a link, nor can a name lead anywhere else.
using HeldFolders = std::map<fs::path, std::unique_ptr<HeldDirectory>>;

HeldFolders createFolders(const ZipStructure& structure, HeldDirectory& root) {
  HeldFolders held;
  for (const fs::path& folder : foldersOf(structure)) {
    const fs::path parent = folder.parent_path();
    HeldDirectory& in = parent.empty() ? root : *held.at(parent);
    try {
      held.emplace(folder, in.createDirectory(folder.filename().wstring()));
    } catch (const SystemError& error) {
      // The folder starts empty: what is there already is another name of an earlier folder (an
      // 8.3 short name, a case the name check does not fold), or was put there by another program.
      if (error.code() != kErrorAlreadyExists) throw;
      throw DamagedPayload("folder \"" + folder.string() + "\" was there already: two entries name the same folder");
    }
  }
  return held;
}

// The held folder a file at `path` (relative to the working directory) is created in.
HeldDirectory& folderOf(const HeldFolders& folders, HeldDirectory& root, const fs::path& path) {
  return path.has_parent_path() ? *folders.at(path.parent_path()) : root;
}

}  // namespace

void extractArchive(PayloadView archive, const ZipStructure& structure, HeldDirectory& root, const fs::path& workDir,
                    ExtractionProgress& progress) {
  const HeldFolders folders = createFolders(structure, root);
  const std::vector<ZipEntry>& entries = structure.entries;
  runOnFileThreads(entries.size(), [&] {
    auto writer = std::make_shared<EntryWriter>(progress);
    return [writer, &entries, &archive, &root, &folders, &workDir, &progress](std::size_t index) {
      progress.stopIfCancelled();
      const ZipEntry& entry = entries[index];
      if (!hasOwnData(entry)) return;
      const fs::path path = entryPath(entry.name);
      writer->write(archive.data + entry.dataOffset, entry, folderOf(folders, root, path), workDir / path);
    };
  });
  runOnSolidStream(archive, structure, [&] {
    auto writer = std::make_shared<EntryWriter>(progress);
    return [writer, &root, &folders, &workDir, &progress](const ZipEntry& member, Decoder& data) {
      progress.stopIfCancelled();
      const fs::path path = entryPath(member.name);
      writer->write(data, member, folderOf(folders, root, path), workDir / path);
    };
  });
}

}  // namespace zipstart
