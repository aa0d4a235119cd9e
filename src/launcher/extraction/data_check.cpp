#include "launcher/extraction/data_check.h"

#include <memory>

#include "launcher/extraction/entry_data.h"
#include "launcher/extraction/file_threads.h"

namespace zipstart {

void checkArchiveData(PayloadView archive, const ZipStructure& structure) {
  const std::vector<ZipEntry>& entries = structure.entries;
  runOnFileThreads(entries.size(), [&] {
    auto data = std::make_shared<EntryData>();
    return [data, &entries, &archive](std::size_t index) {
      const ZipEntry& entry = entries[index];
      if (!entry.isDirectory) data->read(archive.data + entry.dataOffset, entry, [](const char*, std::size_t) {});
    };
  });
}

}  // namespace zipstart
