#include "pack/pe_image.h"

#include <algorithm>
#include <limits>

#include "pack/pack_error.h"
#include "pack/pe_format.h"

namespace zipstart {

namespace {

constexpr std::size_t kMaxDataDirectories = 16;

ImageFormatError notPe(const boost::filesystem::path& file, const std::string& why) {
  return ImageFormatError(file.string() + " is not a PE image (" + why + ")");
}

bool isPowerOfTwo(std::uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

bool hasRawData(const Section& section) { return section.pointerToRawData != 0 && section.sizeOfRawData != 0; }

std::uint64_t rawEnd(const Section& section) { return std::uint64_t{section.pointerToRawData} + section.sizeOfRawData; }

}  // namespace

std::uint32_t sizeInMemory(const Section& section) {
  return section.virtualSize != 0 ? section.virtualSize : section.sizeOfRawData;
}

PeImage::PeImage(const boost::filesystem::path& file) : file_(file) {
  InputFile input(file);
  fileSize_ = input.size();
  readHeaders(input);
  readOptionalHeader();
  readSections();
  const DataDirectory certificates = directory(pe::kCertificateDirectory);
  signed_ = certificates.address != 0 || certificates.size != 0;
  findResourceSection();
  checkMovableTail();
}

void PeImage::requireUnsigned() const {
  if (signed_) throw SignedImageError(file_.string() + " carries an Authenticode signature");
}

void PeImage::readHeaders(InputFile& input) {
  // Every sum in 64 bits, checked against the file before it becomes an offset in memory: a
  // header pointer near 4 GiB would wrap a 32-bit sum round to the start of the buffer.
  const auto prefix = [&](std::uint64_t size) {
    if (size > fileSize_) throw notPe(file_, "cut short");
    if (size > std::numeric_limits<std::size_t>::max()) throw notPe(file_, "headers too large");
    headers_ = input.read(0, static_cast<std::size_t>(size));
    return static_cast<std::size_t>(size);
  };
  prefix(pe::kDosHeaderSize);
  if (field16(0) != pe::kDosMagic) throw notPe(file_, "no MZ header");
  const std::uint64_t signature = field32(pe::kNewHeaderPointer);
  offsets_.optionalHeader = prefix(signature + pe::kSignatureSize + pe::kFileHeaderSize);
  offsets_.fileHeader = offsets_.optionalHeader - pe::kFileHeaderSize;
  if (field32(static_cast<std::size_t>(signature)) != pe::kSignature) throw notPe(file_, "no PE signature");
  const std::uint64_t sectionTable =
      std::uint64_t{offsets_.optionalHeader} + field16(offsets_.fileHeader + pe::kSizeOfOptionalHeader);
  const std::uint64_t sectionCount = field16(offsets_.fileHeader + pe::kNumberOfSections);
  prefix(sectionTable + sectionCount * pe::kSectionHeaderSize);
  offsets_.sectionTable = static_cast<std::size_t>(sectionTable);
  pointerToSymbolTable_ = field32(offsets_.fileHeader + pe::kPointerToSymbolTable);
}

void PeImage::readOptionalHeader() {
  const std::size_t optional = offsets_.optionalHeader;
  const std::size_t optionalSize = offsets_.sectionTable - optional;
  if (optionalSize < pe::kDataDirectoriesPe32) throw notPe(file_, "optional header too small");
  const std::uint16_t magic = field16(optional + pe::kMagic);
  if (magic != pe::kMagicPe32 && magic != pe::kMagicPe32Plus) throw notPe(file_, "unknown optional header");
  pe32Plus_ = magic == pe::kMagicPe32Plus;
  const std::size_t directories = pe32Plus_ ? pe::kDataDirectoriesPe32Plus : pe::kDataDirectoriesPe32;
  const std::size_t count = pe32Plus_ ? pe::kNumberOfRvaAndSizesPe32Plus : pe::kNumberOfRvaAndSizesPe32;
  if (optionalSize < directories) throw notPe(file_, "optional header too small");
  const std::size_t stored = std::min<std::size_t>(field32(optional + count), kMaxDataDirectories);
  if (directories + stored * pe::kDataDirectorySize > optionalSize)
    throw notPe(file_, "data directories outside the optional header");
  offsets_.dataDirectories = optional + directories;
  for (std::size_t index = 0; index < stored; ++index) {
    const std::size_t at = offsets_.dataDirectories + index * pe::kDataDirectorySize;
    directories_.push_back(DataDirectory{field32(at), field32(at + 4)});
  }
  fileAlignment_ = field32(optional + pe::kFileAlignment);
  sectionAlignment_ = field32(optional + pe::kSectionAlignment);
  if (!isPowerOfTwo(fileAlignment_) || !isPowerOfTwo(sectionAlignment_)) throw notPe(file_, "bad alignment");
  sizeOfInitializedData_ = field32(optional + pe::kSizeOfInitializedData);
}

void PeImage::readSections() {
  for (std::size_t at = offsets_.sectionTable; at < headers_.size(); at += pe::kSectionHeaderSize) {
    Section section;
    const auto* name = reinterpret_cast<const char*>(headers_.data() + at);
    section.name.assign(name, std::find(name, name + pe::kSectionNameSize, '\0'));
    section.virtualSize = field32(at + pe::kVirtualSize);
    section.virtualAddress = field32(at + pe::kVirtualAddress);
    section.sizeOfRawData = field32(at + pe::kSizeOfRawData);
    section.pointerToRawData = field32(at + pe::kPointerToRawData);
    section.characteristics = field32(at + pe::kCharacteristics);
    if (hasRawData(section) && rawEnd(section) > fileSize_)
      throw notPe(file_, "section " + section.name + " cut short");
    sections_.push_back(section);
  }
}

void PeImage::findResourceSection() {
  const std::uint32_t address = directory(pe::kResourceDirectory).address;
  if (address == 0) throw ImageFormatError(file_.string() + " has no resources");
  const auto found = std::find_if(sections_.begin(), sections_.end(),
                                  [&](const Section& section) { return section.virtualAddress == address; });
  if (found == sections_.end() || !hasRawData(*found))
    throw ImageFormatError(file_.string() + ": its resources do not start a section of their own");
  resourceIndex_ = static_cast<std::size_t>(found - sections_.begin());
  resourceEnd_ = std::min(alignUp(rawEnd(*found), fileAlignment_), fileSize_);
  for (const Section& section : sections_)
    if (hasRawData(section) && section.pointerToRawData > found->pointerToRawData)
      resourceEnd_ = std::min<std::uint64_t>(resourceEnd_, section.pointerToRawData);
}

void PeImage::checkMovableTail() const {
  const Section& resources = resourceSection();
  for (const Section& section : sections_) {
    if (&section == &resources) continue;
    const bool follows = section.virtualAddress > resources.virtualAddress;
    if (follows && (section.characteristics & pe::kSectionDiscardable) == 0)
      throw ImageFormatError(file_.string() + ": section " + section.name + " follows the resources and cannot move");
    const bool storedInOrder =
        follows ? section.pointerToRawData >= rawEnd(resources) : rawEnd(section) <= resources.pointerToRawData;
    if (hasRawData(section) && !storedInOrder)
      throw ImageFormatError(file_.string() + ": section " + section.name +
                             " is not stored in the order of its addresses");
  }
}

DataDirectory PeImage::directory(std::size_t index) const {
  return index < directories_.size() ? directories_[index] : DataDirectory{};
}

std::optional<std::uint64_t> PeImage::fileOffset(std::uint32_t rva, std::uint32_t size) const {
  for (const Section& section : sections_) {
    if (!hasRawData(section) || rva < section.virtualAddress) continue;
    const std::uint64_t into = rva - section.virtualAddress;
    if (into + size <= std::min(section.sizeOfRawData, sizeInMemory(section))) return section.pointerToRawData + into;
  }
  return std::nullopt;
}

}  // namespace zipstart
