// What the structural check found in an archive: its entries and where its records lie. The
// types every part of the ZIP reader and its users share; this header includes nothing of ours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zipstart {

// The UTF-8 name that a writer which stored an entry's name in a code page added in a Unicode path
// extra field, and the CRC-32 of the stored name bytes it was made from.
struct UnicodePath {
  std::uint32_t nameCrc = 0;
  std::string name;
};

// One entry as the central directory lists it, once its local header (and data descriptor)
// agreed with it. Offsets are into the bytes checked.
struct ZipEntry {
  std::string name;  // as stored; in UTF-8 once checkArchive decoded it (names/stored_names.h)
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  std::uint64_t headerOffset = 0;          // of the local header (a solid member's: the stream's)
  std::uint64_t dataOffset = 0;            // of the first byte of the (compressed) data; 0 for a solid member
  bool isDirectory = false;                // the name ends in '/'
  std::optional<UnicodePath> unicodePath;  // from the central record's extra field
};

// The one zstd frame of the solid layout (docs/solid-layout.md), which decodes to the data of its
// member entries back to back.
struct SolidStream {
  std::uint64_t dataOffset = 0;      // of the frame's first byte, into the bytes checked
  std::uint64_t compressedSize = 0;  // of the frame
  std::uint64_t decodedSize = 0;     // the members' sizes summed
  std::uint64_t windowSize = 0;      // what its decoder holds, in bytes
  std::vector<std::size_t> members;  // indexes into the entries, in the order of the stream
};

struct ZipStructure {
  std::vector<ZipEntry> entries;     // in the order of the central directory, the solid stream's left out
  std::optional<SolidStream> solid;  // when the archive has the solid layout
  std::uint64_t begin = 0;           // of the first record; bytes before it are a prefix (a stub)
  std::uint64_t end = 0;             // past the end record's comment; bytes after it are padding
  std::uint64_t unpackedTotal = 0;   // sum of the uncompressed sizes, in bytes
};

}  // namespace zipstart
