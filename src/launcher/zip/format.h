// Record layouts of the ZIP format as PKWARE's application note defines them: signatures,
// fixed sizes, field offsets, flag bits and the markers that defer a field to a Zip64 record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zipstart::zip {

using Signature = char[4];

inline constexpr Signature kLocalSignature = {'P', 'K', 3, 4};
inline constexpr Signature kCentralSignature = {'P', 'K', 1, 2};
inline constexpr Signature kDescriptorSignature = {'P', 'K', 7, 8};
inline constexpr Signature kZip64EndSignature = {'P', 'K', 6, 6};
inline constexpr Signature kZip64LocatorSignature = {'P', 'K', 6, 7};
inline constexpr Signature kEndSignature = {'P', 'K', 5, 6};

namespace local {
inline constexpr std::size_t kSize = 30;
inline constexpr std::size_t kVersionNeeded = 4, kFlags = 6, kMethod = 8, kCrc = 14, kCompressedSize = 18,
                             kUncompressedSize = 22, kNameLength = 26, kExtraLength = 28;
}  // namespace local

namespace central {
inline constexpr std::size_t kSize = 46;
inline constexpr std::size_t kVersionNeeded = 6, kFlags = 8, kMethod = 10, kCrc = 16, kCompressedSize = 20,
                             kUncompressedSize = 24, kNameLength = 28, kExtraLength = 30, kCommentLength = 32,
                             kDiskStart = 34, kLocalOffset = 42;
}  // namespace central

// An optional signature, then the CRC-32, then both sizes in 4 bytes, or in 8 when the local header
// has a Zip64 extra field. Offsets count from the CRC.
namespace descriptor {
inline constexpr std::size_t kFieldsSize = 12, kZip64FieldsSize = 20;
inline constexpr std::size_t kCrc = 0, kCompressedSize = 4;
}  // namespace descriptor

namespace end {
inline constexpr std::size_t kSize = 22;
inline constexpr std::size_t kDisk = 4, kDirectoryDisk = 6, kDiskEntries = 8, kEntries = 10, kDirectorySize = 12,
                             kDirectoryOffset = 16, kCommentLength = 20;
inline constexpr std::size_t kMaxCommentSize = 0xFFFF;
}  // namespace end

namespace zip64_end {
// Without "extensible data", which only the format's strong-encryption records use.
inline constexpr std::size_t kSize = 56;
inline constexpr std::uint64_t kRecordSizeValue = kSize - 12;  // the size field counts neither itself nor the signature
inline constexpr std::size_t kRecordSize = 4, kDisk = 16, kDirectoryDisk = 20, kDiskEntries = 24, kEntries = 32,
                             kDirectorySize = 40, kDirectoryOffset = 48;
}  // namespace zip64_end

namespace zip64_locator {
inline constexpr std::size_t kSize = 20;
inline constexpr std::size_t kDisk = 4, kEndOffset = 8, kDisks = 16;
}  // namespace zip64_locator

namespace flag {
inline constexpr std::uint16_t kEncrypted = 0x0001;
inline constexpr std::uint16_t kLzmaEndMarker = 0x0002;  // for LZMA entries: the stream ends in a marker
inline constexpr std::uint16_t kDataDescriptor = 0x0008;
inline constexpr std::uint16_t kPatchData = 0x0020;
inline constexpr std::uint16_t kStrongEncryption = 0x0040;
inline constexpr std::uint16_t kUtf8Name = 0x0800;
inline constexpr std::uint16_t kMaskedDirectory = 0x2000;
}  // namespace flag

namespace method {
inline constexpr std::uint16_t kStored = 0;
inline constexpr std::uint16_t kDeflated = 8;
inline constexpr std::uint16_t kLzma = 14;
inline constexpr std::uint16_t kZstd = 93;
}  // namespace method

inline constexpr std::uint16_t kZip64ExtraId = 0x0001;
inline constexpr std::size_t kExtraBlockHeaderSize = 4;

// The UTF-8 name a writer adds to a name stored in a code page: a version byte, the CRC-32 of the
// header's name bytes it stands for, then the name.
namespace unicode_path {
inline constexpr std::uint16_t kId = 0x7075;
inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kVersionAt = 0, kNameCrc = 1, kName = 5;
}  // namespace unicode_path

// An LZMA entry's data opens with the LZMA SDK's version (2 bytes), the size of the properties
// (2 bytes, always 5), then the properties: the lc/lp/pb byte and the dictionary size (4 bytes).
namespace lzma {
inline constexpr std::size_t kPropertiesSizeAt = 2, kPropertiesAt = 4, kDictionaryAt = 5, kHeaderSize = 9;
inline constexpr std::uint16_t kPropertiesSize = 5;
}  // namespace lzma
// A field holding this value defers to the Zip64 extra field or end record.
inline constexpr std::uint16_t kDeferred16 = 0xFFFF;
inline constexpr std::uint32_t kDeferred32 = 0xFFFFFFFF;

// What a folder entry's name ends in.
inline constexpr char kFolderMarker = '/';

}  // namespace zipstart::zip
