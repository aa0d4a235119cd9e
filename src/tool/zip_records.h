// ZIP records written field by field, for archives Poco's writer cannot make (the solid layout).
#pragma once

#include <Poco/DateTime.h>

#include <cstdint>
#include <string>

namespace zipstart {

// What one entry's headers say. `centralExtra` is appended to the central record's extra field
// after any Zip64 block.
struct RecordFields {
  std::string name;  // UTF-8
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  std::uint64_t localOffset = 0;
  std::string centralExtra;
  Poco::DateTime time;
  // The CRC and sizes follow the data in a descriptor (zipDescriptor), since the data is written
  // before they are known.
  bool descriptor = false;
};

// `value` in `bytes` bytes, little-endian.
std::string littleEndian(std::uint64_t value, int bytes);

// An extra field block: 2-byte id, 2-byte size, `data`.
std::string extraBlock(std::uint16_t id, const std::string& data);

// The local header. A Zip64 block holds both sizes when either needs 8 bytes, and always with a
// descriptor (zero sizes there, so that the descriptor's are 8 bytes wide too).
std::string localHeader(const RecordFields& fields);

// The data descriptor after an entry whose local header deferred to one: signature, CRC and both
// sizes in 8 bytes (the local header has a Zip64 block).
std::string zipDescriptor(const RecordFields& fields);

// The central directory record; sizes and offset of 4 GiB or more go to a Zip64 block.
std::string centralRecord(const RecordFields& fields);

// The end record, after a Zip64 end record and locator when the counts or offsets need them.
// `directoryOffset` is where the directory of `directorySize` bytes begins; the end records
// follow it.
std::string endRecords(std::uint64_t entries, std::uint64_t directoryOffset, std::uint64_t directorySize);

}  // namespace zipstart
