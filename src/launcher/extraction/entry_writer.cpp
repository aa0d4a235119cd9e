#include "launcher/extraction/entry_writer.h"

#include <memory>

#include "launcher/extraction/new_file.h"
#include "launcher/zip/damaged_payload.h"

namespace zipstart {

EntryWriter::EntryWriter(ExtractionProgress& progress) : progress_(progress) {}

void EntryWriter::write(const char* data, const ZipEntry& entry, HeldDirectory& folder,
                        const boost::filesystem::path& path) {
  writeFrom([&](const PieceTaker& take) { data_.read(data, entry, take); }, entry, folder, path);
}

void EntryWriter::write(Decoder& source, const ZipEntry& entry, HeldDirectory& folder,
                        const boost::filesystem::path& path) {
  writeFrom([&](const PieceTaker& take) { data_.read(source, nullptr, entry, take); }, entry, folder, path);
}

void EntryWriter::writeFrom(const Reader& read, const ZipEntry& entry, HeldDirectory& folder,
                            const boost::filesystem::path& path) {
  std::unique_ptr<NewFile> out;
  try {
    out = std::make_unique<NewFile>(folder, path.filename().wstring(), path);
  } catch (const NewFile::AlreadyThere&) {
    // The working directory starts empty: what is there came from another entry that Windows
    // takes for the same file by a rule the name check does not know (an 8.3 short name, the case
    // of a letter outside the scripts it folds).
    throw damagedEntry(entry.name, "another entry wrote the same file");
  }
  read([&](const char* piece, std::size_t count) {
    out->write(piece, count);
    progress_.add(count);
  });
  out->close();
}

}  // namespace zipstart
