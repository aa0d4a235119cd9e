// The end-of-central-directory record that closes a ZIP archive.
#pragma once

#include <cstdint>
#include <optional>

#include "launcher/zip/byte_view.h"

namespace zipstart {

// The record's fields as stored; 0xFFFF and 0xFFFFFFFF may defer a field to the Zip64 end record.
struct EndRecord {
  std::uint64_t offset = 0;  // of the record in the bytes searched
  std::uint64_t end = 0;     // past its comment
  std::uint16_t disk = 0;
  std::uint16_t directoryDisk = 0;
  std::uint16_t diskEntries = 0;
  std::uint16_t entries = 0;
  std::uint32_t directorySize = 0;
  std::uint32_t directoryOffset = 0;
};

// Finds the record whose comment ends the bytes or, when there is none, the last record followed
// by at most limits::kMaxTrailingBytes after its comment (padding, tolerated); so a comment that
// holds the record's signature misleads the search only in a padded archive. Nothing when there
// is no such record: the archive was cut short or is no archive.
std::optional<EndRecord> findEndRecord(const ByteView& bytes);

}  // namespace zipstart
