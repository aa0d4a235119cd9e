// The headers of a PE image (PE32 or PE32+) whose resource section is to be rewritten: section
// table, data directories and where each lies in the file. Only headers are held in memory.
#pragma once

#include <boost/filesystem/path.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pack/file_io.h"
#include "pack/little_endian.h"

namespace zipstart {

struct Section {
  std::string name;  // as stored: up to 8 bytes, "/N" for a long name kept in the string table
  std::uint32_t virtualSize = 0;
  std::uint32_t virtualAddress = 0;
  std::uint32_t sizeOfRawData = 0;
  std::uint32_t pointerToRawData = 0;
  std::uint32_t characteristics = 0;
};

struct DataDirectory {
  std::uint32_t address = 0;  // an RVA, except for the certificate table (a file offset)
  std::uint32_t size = 0;
};

// Offsets of the header structures within PeImage::headers().
struct HeaderOffsets {
  std::size_t fileHeader = 0;
  std::size_t optionalHeader = 0;
  std::size_t dataDirectories = 0;
  std::size_t sectionTable = 0;
};

class PeImage {
 public:
  // Reads and checks the headers of `file`. Throws ImageFormatError when it is not a PE image, has no resources, its
  // resource directory does not start a section, or a section that would have to move to make
  // room for larger resources is not a discardable one (relocations, debug information) or is
  // not stored after the resources; FileAccessError when it cannot be read.
  explicit PeImage(const boost::filesystem::path& file);

  const boost::filesystem::path& file() const { return file_; }
  std::uint64_t fileSize() const { return fileSize_; }
  // True when the image carries a certificate table (an Authenticode signature).
  bool isSigned() const { return signed_; }
  // Throws SignedImageError when isSigned(): rewriting the image would break its signature.
  void requireUnsigned() const;

  // The file's first bytes, up to the end of the section table.
  const Bytes& headers() const { return headers_; }
  const HeaderOffsets& offsets() const { return offsets_; }

  const std::vector<Section>& sections() const { return sections_; }
  // The data directories the optional header stores (at most 16).
  const std::vector<DataDirectory>& directories() const { return directories_; }
  // One of them; an empty one when the header does not store that many.
  DataDirectory directory(std::size_t index) const;
  std::uint32_t fileAlignment() const { return fileAlignment_; }
  std::uint32_t sectionAlignment() const { return sectionAlignment_; }
  std::uint32_t pointerToSymbolTable() const { return pointerToSymbolTable_; }
  std::uint32_t sizeOfInitializedData() const { return sizeOfInitializedData_; }

  std::size_t resourceSectionIndex() const { return resourceIndex_; }
  const Section& resourceSection() const { return sections_[resourceIndex_]; }
  // The file offset where whatever follows the resource section starts: its raw end aligned up
  // to the file alignment (ld does not always align it), but never past the next section or the
  // end of the file.
  std::uint64_t resourceSectionEnd() const { return resourceEnd_; }

  // Where the `size` bytes at `rva` are stored in the file; nothing when no section's raw data
  // holds all of them.
  std::optional<std::uint64_t> fileOffset(std::uint32_t rva, std::uint32_t size) const;

 private:
  void readHeaders(InputFile& input);
  void readOptionalHeader();
  void readSections();
  void findResourceSection();
  void checkMovableTail() const;
  std::uint16_t field16(std::size_t at) const { return readLe16(headers_.data() + at); }
  std::uint32_t field32(std::size_t at) const { return readLe32(headers_.data() + at); }

  boost::filesystem::path file_;
  std::uint64_t fileSize_ = 0;
  bool pe32Plus_ = false;
  bool signed_ = false;
  Bytes headers_;
  HeaderOffsets offsets_;
  std::vector<Section> sections_;
  std::vector<DataDirectory> directories_;
  std::uint32_t fileAlignment_ = 0;
  std::uint32_t sectionAlignment_ = 0;
  std::uint32_t pointerToSymbolTable_ = 0;
  std::uint32_t sizeOfInitializedData_ = 0;
  std::size_t resourceIndex_ = 0;
  std::uint64_t resourceEnd_ = 0;
};

// The size a section takes in memory: its virtual size, or its raw size when that is 0.
std::uint32_t sizeInMemory(const Section& section);

}  // namespace zipstart
