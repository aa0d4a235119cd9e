#include "launcher/entry_writer.h"

#include <Poco/Checksum.h>
#include <Poco/FileStream.h>
#include <Poco/InflatingStream.h>
#include <Poco/MemoryStream.h>
#include <boost/filesystem/exception.hpp>
#include <boost/system/error_code.hpp>

#include <memory>
#include <vector>

#include "launcher/zip/damaged_payload.h"
#include "launcher/zip/format.h"

namespace zipstart {

namespace {

// zlib's convention for raw deflate data, as ZIP stores it: no zlib header, a 32 KiB window.
constexpr int kRawDeflateWindowBits = -15;
constexpr std::size_t kCopyBufferSize = 64 * 1024;

void requireWritten(const std::ostream& out, const boost::filesystem::path& path) {
  if (!out.good())
    throw boost::filesystem::filesystem_error("cannot write the extracted file", path,
                                              boost::system::errc::make_error_code(boost::system::errc::io_error));
}

// Copies all of `in` to `out`, refusing the first byte past the entry's uncompressed size. Returns the CRC-32
// of what was copied and adds its length to `copied`.
std::uint32_t copyBounded(std::istream& in, std::ostream& out, std::vector<char>& buffer, const ZipEntry& entry,
                          const boost::filesystem::path& path, std::uint64_t& copied) {
  Poco::Checksum crc(Poco::Checksum::TYPE_CRC32);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    const auto count = static_cast<std::size_t>(in.gcount());
    if (count > entry.uncompressedSize - copied)
      throw damagedEntry(
          entry.name, "its data inflates to more than the listed " + std::to_string(entry.uncompressedSize) + " bytes");
    copied += count;
    crc.update(buffer.data(), static_cast<unsigned>(count));
    out.write(buffer.data(), static_cast<std::streamsize>(count));
    requireWritten(out, path);
  }
  return crc.checksum();
}

}  // namespace

EntryWriter::EntryWriter() : buffer_(kCopyBufferSize) {}

void EntryWriter::write(const char* data, const ZipEntry& entry, const boost::filesystem::path& path) {
  Poco::MemoryInputStream stored(data, static_cast<std::streamsize>(entry.compressedSize));
  std::unique_ptr<Poco::InflatingInputStream> inflated;
  if (entry.method == zip::method::kDeflated)
    inflated = std::make_unique<Poco::InflatingInputStream>(stored, kRawDeflateWindowBits);
  std::istream& in = inflated ? static_cast<std::istream&>(*inflated) : stored;

  Poco::FileOutputStream out(path.string(), std::ios::binary | std::ios::trunc);
  std::uint64_t copied = 0;
  const std::uint32_t crc = copyBounded(in, out, buffer_, entry, path, copied);
  out.close();
  requireWritten(out, path);
  if (copied != entry.uncompressedSize)
    throw damagedEntry(entry.name, "its data ends after " + std::to_string(copied) + " of the listed " +
                                       std::to_string(entry.uncompressedSize) + " bytes");
  if (crc != entry.crc) throw damagedEntry(entry.name, "its data does not match its CRC");
}

}  // namespace zipstart
