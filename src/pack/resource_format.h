// The structures of a resource section (Microsoft's PE/COFF layout): directory tables, their
// entries, data entries and length-prefixed UTF-16 name strings, and the resource types the
// packer knows by number.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zipstart::rsrc {

// Directory table: characteristics, time stamp, version (all written as 0), then the counts.
inline constexpr std::size_t kTableSize = 16;
inline constexpr std::size_t kNamedEntryCount = 12;
inline constexpr std::size_t kIdEntryCount = 14;

// Directory entry: name or id, then the offset of a subdirectory or of a data entry.
inline constexpr std::size_t kEntrySize = 8;
// Set in the name field when it is the offset of a name string, in the offset field when it
// points to a subdirectory.
inline constexpr std::uint32_t kHighBit = 0x80000000;

// Data entry: RVA, size, code page, reserved.
inline constexpr std::size_t kDataEntrySize = 16;
inline constexpr std::size_t kDataCodePage = 8;

// ld starts every resource's data on a multiple of 8 and pads the section's end the same way.
inline constexpr std::size_t kDataAlignment = 8;

// Type, name and language: a resource lies three directories deep.
inline constexpr int kLevels = 3;

inline constexpr std::uint16_t kTypeIcon = 3;
inline constexpr std::uint16_t kTypeRawData = 10;  // RT_RCDATA
inline constexpr std::uint16_t kTypeGroupIcon = 14;
inline constexpr std::uint16_t kTypeVersion = 16;
inline constexpr std::uint16_t kTypeManifest = 24;

inline constexpr std::uint16_t kLanguageNeutral = 0;

}  // namespace zipstart::rsrc
