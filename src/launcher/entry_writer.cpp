#include "launcher/entry_writer.h"

#include <Poco/Checksum.h>
#include <Poco/InflatingStream.h>
#include <Poco/MemoryStream.h>
#include <memory>
#include <vector>

#include "launcher/new_file.h"
#include "launcher/zip/damaged_payload.h"
#include "launcher/zip/format.h"

namespace zipstart {

namespace {

// zlib's convention for raw deflate data, as ZIP stores it: no zlib header, a 32 KiB window.
constexpr int kRawDeflateWindowBits = -15;
constexpr std::size_t kCopyBufferSize = 64 * 1024;

// Copies all of `in` to `out`, refusing the first byte past the entry's uncompressed size. Returns the CRC-32
// of what was copied and adds its length to `copied` and, as it goes, to `progress`.
std::uint32_t copyBounded(std::istream& in, NewFile& out, std::vector<char>& buffer, const ZipEntry& entry,
                          std::uint64_t& copied, ExtractionProgress& progress) {
  Poco::Checksum crc(Poco::Checksum::TYPE_CRC32);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    const auto count = static_cast<std::size_t>(in.gcount());
    if (count > entry.uncompressedSize - copied)
      throw damagedEntry(
          entry.name, "its data inflates to more than the listed " + std::to_string(entry.uncompressedSize) + " bytes");
    copied += count;
    crc.update(buffer.data(), static_cast<unsigned>(count));
    out.write(buffer.data(), count);
    progress.add(count);
  }
  return crc.checksum();
}

}  // namespace

EntryWriter::EntryWriter(ExtractionProgress& progress) : progress_(progress), buffer_(kCopyBufferSize) {}

void EntryWriter::write(const char* data, const ZipEntry& entry, const boost::filesystem::path& path) {
  Poco::MemoryInputStream stored(data, static_cast<std::streamsize>(entry.compressedSize));
  std::unique_ptr<Poco::InflatingInputStream> inflated;
  if (entry.method == zip::method::kDeflated)
    inflated = std::make_unique<Poco::InflatingInputStream>(stored, kRawDeflateWindowBits);
  std::istream& in = inflated ? static_cast<std::istream&>(*inflated) : stored;

  std::unique_ptr<NewFile> out;
  try {
    out = std::make_unique<NewFile>(path);
  } catch (const NewFile::AlreadyThere&) {
    // The working directory starts empty: what is there came from another entry that Windows
    // takes for the same file by a rule the name check does not know (an 8.3 short name, the case
    // of a letter outside the scripts it folds).
    throw damagedEntry(entry.name, "another entry wrote the same file");
  }
  std::uint64_t copied = 0;
  const std::uint32_t crc = copyBounded(in, *out, buffer_, entry, copied, progress_);
  out->close();
  if (copied != entry.uncompressedSize)
    throw damagedEntry(entry.name, "its data ends after " + std::to_string(copied) + " of the listed " +
                                       std::to_string(entry.uncompressedSize) + " bytes");
  if (crc != entry.crc) throw damagedEntry(entry.name, "its data does not match its CRC");
}

}  // namespace zipstart
