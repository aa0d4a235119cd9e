// The benchmark's floor: what extracting an archive and removing it again costs with nothing but
// zlib and the file system, on one thread. Reads the central directory of a mapped archive,
// inflates every entry straight into a large buffer, checks its CRC-32 and writes it with few,
// large writes, creating each file exclusively; then deletes every file and folder it made. No
// name checks, no Zip64, no encryption: it is a yardstick for archives the benchmark made, not an
// extractor. Built for Linux, and for Windows to run under Wine, where every call below is a
// plain Win32 call: what any Windows extractor pays there for the same files.
// usage: zlib-floor ARCHIVE.zip OUT_FOLDER   (OUT_FOLDER must not exist; it is gone at the end)
// Exits 0 when every entry was written with the right CRC and everything was removed, 1 otherwise.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "zlib_floor_files.h"

namespace {

// Large enough for few writes, small enough to stay in the cache between inflate, CRC and write.
constexpr std::size_t kWriteBufferBytes = 256 << 10;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::size_t kEndRecordBytes = 22;
constexpr std::size_t kCentralHeaderBytes = 46;
constexpr std::size_t kLocalHeaderBytes = 30;
constexpr int kRawDeflateWindowBits = -15;
constexpr int kMethodStored = 0;
constexpr int kMethodDeflated = 8;

using floor_files::fail;

std::uint32_t read16(const unsigned char* p) { return p[0] | p[1] << 8; }
std::uint32_t read32(const unsigned char* p) { return read16(p) | read16(p + 2) << 16; }

struct Entry {
  std::string name;
  int method;
  std::uint32_t crc;
  std::uint32_t compressedSize;
  std::uint32_t uncompressedSize;
  std::uint32_t localHeaderOffset;
};

std::vector<Entry> readCentralDirectory(const unsigned char* data, std::size_t size) {
  if (size < kEndRecordBytes) fail("no end record");
  std::size_t end = size - kEndRecordBytes;
  while (read32(data + end) != kEndSignature) {
    if (end == 0) fail("no end record");
    --end;
  }
  std::vector<Entry> entries(read16(data + end + 10));
  const unsigned char* p = data + read32(data + end + 16);
  for (Entry& entry : entries) {
    if (read32(p) != kCentralSignature) fail("bad central directory");
    const std::uint32_t nameLength = read16(p + 28);
    entry = {std::string(reinterpret_cast<const char*>(p + kCentralHeaderBytes), nameLength),
             static_cast<int>(read16(p + 10)),
             read32(p + 16),
             read32(p + 20),
             read32(p + 24),
             read32(p + 42)};
    p += kCentralHeaderBytes + nameLength + read16(p + 30) + read16(p + 32);
  }
  return entries;
}

// What the extraction made below the output folder, in the order it was made.
struct Made {
  std::set<std::string> folderSet;
  std::vector<std::string> folders;
  std::vector<std::string> files;
};

// Creates the folders on the way to `name`, each at most once.
void makeParents(const std::string& out, const std::string& name, Made& made) {
  for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
    const std::string folder = out + '/' + name.substr(0, slash);
    if (!made.folderSet.insert(folder).second) continue;
    floor_files::makeFolder(folder);
    made.folders.push_back(folder);
  }
}

// Inflates `entry` into `out`; returns the CRC-32 of what was written.
std::uint32_t inflateEntry(const unsigned char* in, const Entry& entry, floor_files::NewFile& out,
                           std::vector<unsigned char>& buffer) {
  z_stream stream = {};
  if (inflateInit2(&stream, kRawDeflateWindowBits) != Z_OK) fail("inflateInit2 failed");
  stream.next_in = const_cast<unsigned char*>(in);
  stream.avail_in = entry.compressedSize;
  uLong crc = crc32(0, nullptr, 0);
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = buffer.size() - stream.avail_out;
    crc = crc32(crc, buffer.data(), static_cast<uInt>(produced));
    out.write(buffer.data(), produced);
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) fail("damaged deflate data in " + entry.name);
  return static_cast<std::uint32_t>(crc);
}

void extract(const unsigned char* data, const Entry& entry, const std::string& folder, Made& made,
             std::vector<unsigned char>& buffer) {
  makeParents(folder, entry.name, made);
  if (entry.name.back() == '/') return;
  const unsigned char* local = data + entry.localHeaderOffset;
  const unsigned char* in = local + kLocalHeaderBytes + read16(local + 26) + read16(local + 28);
  const std::string path = folder + '/' + entry.name;
  floor_files::NewFile out(path);
  made.files.push_back(path);
  std::uint32_t crc = 0;
  if (entry.method == kMethodStored) {
    out.write(in, entry.compressedSize);
    crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), in, entry.compressedSize));
  } else if (entry.method == kMethodDeflated) {
    crc = inflateEntry(in, entry, out, buffer);
  } else {
    fail("unsupported method in " + entry.name);
  }
  out.close();
  if (crc != entry.crc) fail("CRC mismatch in " + entry.name);
}

// Files first, then folders, the deepest first: each removal meets an empty folder.
void removeAll(const Made& made) {
  for (const std::string& file : made.files) floor_files::removeFile(file);
  for (auto folder = made.folders.rbegin(); folder != made.folders.rend(); ++folder) floor_files::removeFolder(*folder);
}

}  // namespace

void floor_files::fail(const std::string& what) { throw std::runtime_error(what); }

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: zlib-floor ARCHIVE.zip OUT_FOLDER\n", stderr);
    return 2;
  }
  try {
    const floor_files::MappedFile archive(argv[1]);
    const std::string out = argv[2];
    floor_files::makeFolder(out);
    Made made;
    std::vector<unsigned char> buffer(kWriteBufferBytes);
    for (const Entry& entry : readCentralDirectory(archive.data(), archive.size()))
      extract(archive.data(), entry, out, made, buffer);
    removeAll(made);
    floor_files::removeFolder(out);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zlib-floor: %s\n", error.what());
    return 1;
  }
}
