// Writing one checked entry's data to its file.
#pragma once

#include <boost/filesystem/path.hpp>
#include <functional>

#include "launcher/extraction/entry_data.h"
#include "launcher/progress/extraction_progress.h"
#include "launcher/seam/system.h"
#include "launcher/zip/listing.h"

namespace zipstart {

// Writes checked entries to their files through one EntryData, so one decoder per method for all
// of them. One writer per thread: it is not shared.
class EntryWriter {
 public:
  // Every byte written is added to `progress`, which must outlive the writer.
  explicit EntryWriter(ExtractionProgress& progress);

  // Creates the file `path` exclusively, relative to its folder `folder`, and writes into it the
  // data of `entry`, read from `data` (its `entry.compressedSize` bytes), decoded by its method.
  // Never writes more than the entry's uncompressed size: throws DamagedPayload as soon as the data
  // decodes to more, when it cannot be decoded, when it ends short or its CRC differs, and when
  // something is at `path` already; SystemError when the file cannot be created or written (a
  // full disk). What was written stays for the caller's clean-up.
  void write(const char* data, const ZipEntry& entry, HeldDirectory& folder, const boost::filesystem::path& path);
  // The same with the data decoded by `source` (a solid member's pieces).
  void write(Decoder& source, const ZipEntry& entry, HeldDirectory& folder, const boost::filesystem::path& path);

 private:
  using Reader = std::function<void(const PieceTaker& take)>;
  void writeFrom(const Reader& read, const ZipEntry& entry, HeldDirectory& folder,
                 const boost::filesystem::path& path);

  ExtractionProgress& progress_;
  EntryData data_;
};

}  // namespace zipstart
