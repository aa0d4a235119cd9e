#include "launcher/extraction/data_check.h"

#include <memory>

#include "launcher/extraction/entry_data.h"
#include "launcher/extraction/file_threads.h"
#include "launcher/extraction/solid_run.h"
#include "launcher/zip/solid_layout.h"

namespace zipstart {

namespace {

void ignore(const char*, std::size_t) {}

}  // namespace

void checkArchiveData(PayloadView archive, const ZipStructure& structure) {
  const std::vector<ZipEntry>& entries = structure.entries;
  runOnFileThreads(entries.size(), [&] {
    auto data = std::make_shared<EntryData>();
    return [data, &entries, &archive](std::size_t index) {
      const ZipEntry& entry = entries[index];
      if (hasOwnData(entry)) data->read(archive.data + entry.dataOffset, entry, ignore);
    };
  });
  runOnSolidStream(archive, structure, [] {
    auto data = std::make_shared<EntryData>();
    return [data](const ZipEntry& member, Decoder& decoded) { data->read(decoded, nullptr, member, ignore); };
  });
}

}  // namespace zipstart
