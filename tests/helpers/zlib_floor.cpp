// The benchmark's floor: what extracting an archive costs with nothing but zlib and the file
// system. Reads the central directory of a mapped archive, inflates every entry straight into a
// large buffer, checks its CRC-32 and writes it with few, large writes. No name checks, no
// Zip64, no encryption: it is a yardstick for archives the benchmark made, not an extractor.
// usage: zlib-floor ARCHIVE.zip OUT_FOLDER
// Exits 0 when every entry was written with the right CRC, 1 otherwise.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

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

std::uint32_t read16(const unsigned char* p) { return p[0] | p[1] << 8; }
std::uint32_t read32(const unsigned char* p) { return read16(p) | read16(p + 2) << 16; }

void fail(const std::string& what) { throw std::runtime_error(what); }

struct Entry {
  std::string name;
  int method;
  std::uint32_t crc;
  std::uint32_t compressedSize;
  std::uint32_t uncompressedSize;
  std::uint32_t localHeaderOffset;
};

std::vector<Entry> readCentralDirectory(const unsigned char* data, std::size_t size) {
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

// Creates the folders on the way to `name` below the current directory, each at most once.
void makeParents(const std::string& name, std::set<std::string>& made) {
  for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
    const std::string folder = name.substr(0, slash);
    if (made.insert(folder).second && ::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
      fail("cannot create " + folder);
  }
}

void writeAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written <= 0) fail("write failed");
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Inflates `entry` into `fd`; returns the CRC-32 of what was written.
std::uint32_t inflateEntry(const unsigned char* in, const Entry& entry, int fd, std::vector<unsigned char>& buffer) {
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
    writeAll(fd, buffer.data(), produced);
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) fail("damaged deflate data in " + entry.name);
  return static_cast<std::uint32_t>(crc);
}

void extract(const unsigned char* data, const Entry& entry, std::set<std::string>& made,
             std::vector<unsigned char>& buffer) {
  makeParents(entry.name, made);
  if (entry.name.back() == '/') return;
  const unsigned char* local = data + entry.localHeaderOffset;
  const unsigned char* in = local + kLocalHeaderBytes + read16(local + 26) + read16(local + 28);
  const int fd = ::open(entry.name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) fail("cannot create " + entry.name);
  std::uint32_t crc = 0;
  if (entry.method == kMethodStored) {
    writeAll(fd, in, entry.compressedSize);
    crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), in, entry.compressedSize));
  } else if (entry.method == kMethodDeflated) {
    crc = inflateEntry(in, entry, fd, buffer);
  } else {
    fail("unsupported method in " + entry.name);
  }
  ::close(fd);
  if (crc != entry.crc) fail("CRC mismatch in " + entry.name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: zlib-floor ARCHIVE.zip OUT_FOLDER\n", stderr);
    return 2;
  }
  try {
    const int fd = ::open(argv[1], O_RDONLY);
    struct stat info = {};
    if (fd < 0 || ::fstat(fd, &info) != 0) fail(std::string("cannot open ") + argv[1]);
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (size < kEndRecordBytes || mapped == MAP_FAILED) fail(std::string("cannot map ") + argv[1]);
    const auto* data = static_cast<const unsigned char*>(mapped);
    if (::mkdir(argv[2], 0755) != 0 && errno != EEXIST) fail(std::string("cannot create ") + argv[2]);
    if (::chdir(argv[2]) != 0) fail(std::string("cannot enter ") + argv[2]);
    std::set<std::string> made;
    std::vector<unsigned char> buffer(kWriteBufferBytes);
    for (const Entry& entry : readCentralDirectory(data, size)) extract(data, entry, made, buffer);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zlib-floor: %s\n", error.what());
    return 1;
  }
}
