// Where the fields of a PE image that the packer reads or rewrites lie, relative to the start of
// the structure that holds them (Microsoft's PE/COFF layout; the same for PE32 and PE32+ except
// where two names say otherwise).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zipstart::pe {

// DOS header.
inline constexpr std::uint16_t kDosMagic = 0x5A4D;  // "MZ"
inline constexpr std::size_t kDosHeaderSize = 0x40;
inline constexpr std::size_t kNewHeaderPointer = 0x3C;

inline constexpr std::uint32_t kSignature = 0x00004550;  // "PE\0\0"
inline constexpr std::size_t kSignatureSize = 4;

// COFF file header, after the signature.
inline constexpr std::size_t kMachine = 0;
inline constexpr std::uint16_t kMachineI386 = 0x14C;
inline constexpr std::uint16_t kMachineAmd64 = 0x8664;
inline constexpr std::size_t kFileHeaderSize = 20;
inline constexpr std::size_t kNumberOfSections = 2;
inline constexpr std::size_t kPointerToSymbolTable = 8;
inline constexpr std::size_t kSizeOfOptionalHeader = 16;

// Optional header, after the file header.
inline constexpr std::uint16_t kMagicPe32 = 0x10B;
inline constexpr std::uint16_t kMagicPe32Plus = 0x20B;
inline constexpr std::size_t kMagic = 0;
inline constexpr std::size_t kSizeOfInitializedData = 8;
inline constexpr std::size_t kSectionAlignment = 32;
inline constexpr std::size_t kFileAlignment = 36;
inline constexpr std::size_t kSizeOfImage = 56;
inline constexpr std::size_t kSizeOfHeaders = 60;
inline constexpr std::size_t kCheckSum = 64;
inline constexpr std::size_t kNumberOfRvaAndSizesPe32 = 92;
inline constexpr std::size_t kNumberOfRvaAndSizesPe32Plus = 108;
inline constexpr std::size_t kDataDirectoriesPe32 = 96;
inline constexpr std::size_t kDataDirectoriesPe32Plus = 112;
inline constexpr std::size_t kDataDirectorySize = 8;

// Data directory indexes.
inline constexpr std::size_t kResourceDirectory = 2;
// Unlike the others, its address is a file offset, not an RVA.
inline constexpr std::size_t kCertificateDirectory = 4;
inline constexpr std::size_t kBaseRelocationDirectory = 5;

// Section header.
inline constexpr std::size_t kSectionHeaderSize = 40;
inline constexpr std::size_t kSectionNameSize = 8;
inline constexpr std::size_t kVirtualSize = 8;
inline constexpr std::size_t kVirtualAddress = 12;
inline constexpr std::size_t kSizeOfRawData = 16;
inline constexpr std::size_t kPointerToRawData = 20;
inline constexpr std::size_t kCharacteristics = 36;
inline constexpr std::uint32_t kSectionDiscardable = 0x02000000;

}  // namespace zipstart::pe
