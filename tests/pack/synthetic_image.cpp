/*
 * Builds a PE32 image in memory by writing header fields into a zeroed block and appending the
 * section's bytes behind it. Each header's offset is derived from the end of the one before, and
 * the data directory and the section header both describe the same appended bytes, so their
 * address and size have to agree.
 */
#include "synthetic_image.h"

#include "pack/pe_format.h"

namespace packtest {

namespace {

namespace pe = zipstart::pe;

constexpr std::uint32_t kNewHeader = pe::kDosHeaderSize;
constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint16_t kMachineI386 = 0x14C;
constexpr std::size_t kMachine = 0;
constexpr std::size_t kDataDirectories = 16;
// The fixed part of a PE32 optional header takes 96 bytes and each directory 8, so this is 96 + 16
// * 8 = 224.
constexpr std::uint16_t kOptionalHeaderSize = pe::kDataDirectoriesPe32 + kDataDirectories * pe::kDataDirectorySize;
constexpr std::uint32_t kInitializedData = 0x40;
constexpr const char* kSectionName = ".rsrc";

}  // namespace

std::uint32_t syntheticSectionOffset() { return kFileAlignment; }

zipstart::Bytes syntheticImage(const zipstart::Bytes& section) {
  using zipstart::writeLe16;
  using zipstart::writeLe32;
  // The headers need 64 + 4 + 20 + 224 + 40 = 352 bytes, so one unit of 512 holds them. Fields not
  // written below stay zero.
  zipstart::Bytes image(kFileAlignment, 0);
  writeLe16(&image[0], pe::kDosMagic);
  writeLe32(&image[pe::kNewHeaderPointer], kNewHeader);
  writeLe32(&image[kNewHeader], pe::kSignature);
  const std::size_t file = kNewHeader + pe::kSignatureSize;
  writeLe16(&image[file + kMachine], kMachineI386);
  writeLe16(&image[file + pe::kNumberOfSections], 1);
  writeLe16(&image[file + pe::kSizeOfOptionalHeader], kOptionalHeaderSize);
  const std::size_t optional = file + pe::kFileHeaderSize;
  writeLe16(&image[optional + pe::kMagic], pe::kMagicPe32);
  writeLe32(&image[optional + pe::kSectionAlignment], kSyntheticSectionRva);
  writeLe32(&image[optional + pe::kFileAlignment], kFileAlignment);
  writeLe32(&image[optional + pe::kNumberOfRvaAndSizesPe32], kDataDirectories);
  const std::size_t resources = optional + pe::kDataDirectoriesPe32 + pe::kResourceDirectory * pe::kDataDirectorySize;
  const auto size = static_cast<std::uint32_t>(section.size());
  writeLe32(&image[resources], kSyntheticSectionRva);
  writeLe32(&image[resources + 4], size);
  const std::size_t header = optional + kOptionalHeaderSize;
  // The name field has eight bytes; the three after ".rsrc" stay zero.
  for (std::size_t index = 0; kSectionName[index] != '\0'; ++index) image[header + index] = kSectionName[index];
  writeLe32(&image[header + pe::kVirtualSize], size);
  writeLe32(&image[header + pe::kVirtualAddress], kSyntheticSectionRva);
  writeLe32(&image[header + pe::kSizeOfRawData], size);
  writeLe32(&image[header + pe::kPointerToRawData], kFileAlignment);
  writeLe32(&image[header + pe::kCharacteristics], kInitializedData);
  // The block is exactly kFileAlignment long, so the section lands at the offset written to
  // kPointerToRawData.
  image.insert(image.end(), section.begin(), section.end());
  return image;
}

}  // namespace packtest
