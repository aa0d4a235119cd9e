// The end-of-central-directory record that closes a ZIP archive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zipstart {

struct EndRecord {
  // Number of entries the central directory lists; nothing when the record defers it to a
  // Zip64 record (0xFFFF).
  std::optional<std::uint32_t> entryCount;
};

// Finds the last record in the final 128 KiB of `data` whose comment fits in what follows it;
// bytes after the comment are tolerated. Nothing when there is none: the archive was cut short.
std::optional<EndRecord> findEndRecord(const char* data, std::size_t size);

}  // namespace zipstart
