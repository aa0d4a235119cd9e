// Where the central directory lies, as the end record (and the Zip64 end record, when the
// archive has one) states it.
#pragma once

#include <cstdint>

#include "launcher/zip/byte_view.h"

namespace zipstart {

// Offsets are into the bytes checked, not the archive's own: those count from `base`, which is
// the length of any prefix (a stub) that was put before an archive without moving its offsets.
struct DirectoryLocation {
  std::uint64_t base = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t entries = 0;
  std::uint64_t end = 0;  // past the end record's comment; bytes after it are padding
};

// The directory ends where the end records begin, and begins `size` bytes before. Throws
// DamagedPayload when there is no end record; when the Zip64 locator, the Zip64 end record and the
// end record disagree on any count, size or offset; when they speak of other disks; when the
// directory would begin before the bytes do or before its own offset 0; or when it lists more
// entries than limits::kMaxEntries or than its size can hold.
DirectoryLocation locateCentralDirectory(const ByteView& bytes);

}  // namespace zipstart
