#include "pack/image_writer.h"

#include <algorithm>
#include <boost/filesystem/operations.hpp>
#include <limits>
#include <stdexcept>

#include "pack/file_io.h"
#include "pack/pack_error.h"
#include "pack/pe_checksum.h"
#include "pack/pe_format.h"
#include "pack/resource_section_layout.h"

namespace zipstart {

namespace {

std::uint32_t fitIn32(std::int64_t value) {
  if (value < 0 || value > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("the image would outgrow 32-bit sizes");
  return static_cast<std::uint32_t>(value);
}

std::int64_t signedSize(std::uint64_t value) { return static_cast<std::int64_t>(value); }

// How far everything after the resource section moves: in memory and in the file.
struct Move {
  std::uint64_t oldMemoryEnd;
  std::int64_t memoryShift;
  std::uint64_t oldFileEnd;
  std::int64_t fileShift;
};

Move moveFor(const PeImage& image, std::uint32_t newSize) {
  const Section& resources = image.resourceSection();
  const std::uint64_t oldMemoryEnd =
      alignUp(resources.virtualAddress + std::uint64_t{sizeInMemory(resources)}, image.sectionAlignment());
  const std::uint64_t newMemoryEnd =
      alignUp(resources.virtualAddress + std::uint64_t{newSize}, image.sectionAlignment());
  const std::uint64_t newFileEnd = resources.pointerToRawData + alignUp(newSize, image.fileAlignment());
  return Move{oldMemoryEnd, signedSize(newMemoryEnd) - signedSize(oldMemoryEnd), image.resourceSectionEnd(),
              signedSize(newFileEnd) - signedSize(image.resourceSectionEnd())};
}

std::vector<Section> movedSections(const PeImage& image, std::uint32_t newSize, const Move& move) {
  std::vector<Section> sections = image.sections();
  const Section& resources = image.resourceSection();
  for (Section& section : sections) {
    if (section.virtualAddress <= resources.virtualAddress) continue;
    section.virtualAddress = fitIn32(section.virtualAddress + move.memoryShift);
    if (section.pointerToRawData != 0) section.pointerToRawData = fitIn32(section.pointerToRawData + move.fileShift);
  }
  Section& rewritten = sections[image.resourceSectionIndex()];
  rewritten.virtualSize = newSize;
  rewritten.sizeOfRawData = fitIn32(signedSize(alignUp(newSize, image.fileAlignment())));
  return sections;
}

std::uint32_t imageSize(const std::vector<Section>& sections, std::uint32_t sectionAlignment) {
  std::uint64_t end = 0;
  for (const Section& section : sections)
    end = std::max(end, alignUp(section.virtualAddress + std::uint64_t{sizeInMemory(section)}, sectionAlignment));
  return fitIn32(signedSize(end));
}

// The headers of the written image; its CheckSum is left 0 until the file is complete.
Bytes rewrittenHeaders(const PeImage& image, std::uint32_t newSize) {
  const Move move = moveFor(image, newSize);
  const std::vector<Section> sections = movedSections(image, newSize, move);
  Bytes headers = image.headers();
  const HeaderOffsets& at = image.offsets();
  for (std::size_t index = 0; index < sections.size(); ++index) {
    std::uint8_t* header = &headers[at.sectionTable + index * pe::kSectionHeaderSize];
    writeLe32(header + pe::kVirtualSize, sections[index].virtualSize);
    writeLe32(header + pe::kVirtualAddress, sections[index].virtualAddress);
    writeLe32(header + pe::kSizeOfRawData, sections[index].sizeOfRawData);
    writeLe32(header + pe::kPointerToRawData, sections[index].pointerToRawData);
  }
  for (std::size_t index = 0; index < image.directories().size(); ++index) {
    std::uint8_t* directory = &headers[at.dataDirectories + index * pe::kDataDirectorySize];
    const std::uint32_t address = image.directories()[index].address;
    if (index == pe::kResourceDirectory)
      writeLe32(directory + 4, newSize);
    else if (index != pe::kCertificateDirectory && address >= move.oldMemoryEnd)
      writeLe32(directory, fitIn32(address + move.memoryShift));
  }
  std::uint8_t* optional = &headers[at.optionalHeader];
  writeLe32(optional + pe::kSizeOfImage, imageSize(sections, image.sectionAlignment()));
  const Section& oldResources = image.resourceSection();
  const std::int64_t grown = signedSize(sections[image.resourceSectionIndex()].sizeOfRawData) -
                             signedSize(alignUp(oldResources.sizeOfRawData, image.fileAlignment()));
  writeLe32(optional + pe::kSizeOfInitializedData,
            fitIn32(std::max<std::int64_t>(0, image.sizeOfInitializedData() + grown)));
  writeLe32(optional + pe::kCheckSum, 0);
  if (image.pointerToSymbolTable() >= move.oldFileEnd)
    writeLe32(&headers[at.fileHeader + pe::kPointerToSymbolTable],
              fitIn32(image.pointerToSymbolTable() + move.fileShift));
  return headers;
}

void writeContent(const PeImage& image, const Bytes& headers, const ResourceSectionLayout& layout, std::ostream& out) {
  InputFile source(image.file());
  out.write(reinterpret_cast<const char*>(headers.data()), static_cast<std::streamsize>(headers.size()));
  const Section& resources = image.resourceSection();
  source.copyTo(out, headers.size(), resources.pointerToRawData - headers.size());
  layout.writeTo(out);
  writeZeros(out, alignUp(layout.size(), image.fileAlignment()) - layout.size());
  source.copyTo(out, image.resourceSectionEnd(), image.fileSize() - image.resourceSectionEnd());
}

void stampChecksum(const boost::filesystem::path& file, std::uint64_t fieldOffset) {
  Poco::FileStream stream;
  openFile(stream, file, std::ios::in | std::ios::out);
  const std::uint32_t checksum = peChecksum(stream, fieldOffset);
  std::uint8_t field[4];
  writeLe32(field, checksum);
  stream.clear();
  stream.seekp(static_cast<std::streamoff>(fieldOffset));
  stream.write(reinterpret_cast<const char*>(field), sizeof field);
  stream.flush();
  checkWritten(stream, file);
}

}  // namespace

void writeImage(const PeImage& image, const ResourceTree& resources, const boost::filesystem::path& output) {
  image.requireUnsigned();
  const ResourceSectionLayout layout(resources, image.resourceSection().virtualAddress);
  const Bytes headers = rewrittenHeaders(image, layout.size());
  try {
    {
      Poco::FileOutputStream out;
      openFile(out, output, std::ios::out | std::ios::trunc);
      writeContent(image, headers, layout, out);
      out.close();
      checkWritten(out, output);
    }
    stampChecksum(output, image.offsets().optionalHeader + pe::kCheckSum);
  } catch (...) {
    boost::system::error_code ignored;
    boost::filesystem::remove(output, ignored);
    throw;
  }
}

}  // namespace zipstart
