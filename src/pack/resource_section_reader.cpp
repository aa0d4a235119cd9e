#include "pack/resource_section_reader.h"

#include <algorithm>
#include <map>
#include <vector>

#include "pack/claimed_ranges.h"
#include "pack/file_io.h"
#include "pack/pack_error.h"
#include "pack/resource_format.h"

namespace zipstart {

namespace {

struct Entry {
  ResourceId id;
  std::uint32_t target;  // offset of the subdirectory or data entry, the high bit cleared
  bool isDirectory;
};

class SectionReader {
 public:
  explicit SectionReader(const PeImage& image)
      : image_(image),
        file_(image.file()),
        start_(image.resourceSection().pointerToRawData),
        size_(std::min(image.resourceSection().sizeOfRawData, sizeInMemory(image.resourceSection()))) {}

  void readDirectory(std::uint32_t offset, int level, std::vector<ResourceId>& path, ResourceTree& tree) {
    for (const Entry& entry : readEntries(offset)) {
      const bool directoryExpected = level + 1 < rsrc::kLevels;
      if (entry.isDirectory != directoryExpected)
        throw damaged(directoryExpected ? "data where a directory belongs" : "a directory where data belongs");
      path.push_back(entry.id);
      if (entry.isDirectory) {
        readDirectory(entry.target, level + 1, path, tree);
      } else {
        if (entry.id.isName()) throw damaged("a language given by name");
        tree.set(path[0], path[1], entry.id.number(), readData(entry.target));
      }
      path.pop_back();
    }
  }

 private:
  std::vector<Entry> readEntries(std::uint32_t offset) {
    const Bytes table = read(offset, rsrc::kTableSize);
    const std::size_t count =
        std::size_t{readLe16(&table[rsrc::kNamedEntryCount])} + readLe16(&table[rsrc::kIdEntryCount]);
    const Bytes raw = read(std::uint64_t{offset} + rsrc::kTableSize, count * rsrc::kEntrySize);
    claim(offset, rsrc::kTableSize + raw.size());
    std::vector<Entry> entries;
    for (std::size_t at = 0; at < raw.size(); at += rsrc::kEntrySize) {
      const std::uint32_t name = readLe32(&raw[at]);
      const std::uint32_t target = readLe32(&raw[at + 4]);
      entries.push_back(Entry{readId(name), target & ~rsrc::kHighBit, (target & rsrc::kHighBit) != 0});
    }
    return entries;
  }

  ResourceId readId(std::uint32_t name) {
    if ((name & rsrc::kHighBit) == 0) return ResourceId(static_cast<std::uint16_t>(name));
    const std::uint32_t offset = name & ~rsrc::kHighBit;
    // A name may serve several entries, as a linker that pools its strings writes them; it is
    // read once.
    const auto known = names_.find(offset);
    if (known != names_.end()) return known->second;
    const std::size_t length = readLe16(read(offset, 2).data());
    const Bytes units = read(std::uint64_t{offset} + 2, length * 2);
    claim(offset, 2 + units.size());
    std::u16string text(length, u'\0');
    for (std::size_t index = 0; index < length; ++index)
      text[index] = static_cast<char16_t>(readLe16(&units[index * 2]));
    return names_.emplace(offset, ResourceId(std::move(text))).first->second;
  }

  ResourceData readData(std::uint32_t offset) {
    const Bytes entry = read(offset, rsrc::kDataEntrySize);
    claim(offset, entry.size());
    const std::uint32_t rva = readLe32(&entry[0]);
    const std::uint32_t size = readLe32(&entry[4]);
    const auto stored = image_.fileOffset(rva, size);
    if (!stored) throw damaged("resource data outside the image's sections");
    return ResourceData(FileRange{image_.file(), *stored, size}, readLe32(&entry[rsrc::kDataCodePage]));
  }

  // Every table, name and data entry owns its bytes: a table listed twice, or one that overlaps
  // another, would let a small section describe a tree far beyond its size.
  void claim(std::uint64_t offset, std::uint64_t size) {
    if (!claimed_.claim(offset, size)) throw damaged("structures that overlap or are listed twice");
  }

  Bytes read(std::uint64_t offset, std::size_t size) {
    if (offset + size > size_) throw damaged("an offset outside the resource section");
    return file_.read(start_ + offset, size);
  }

  ImageFormatError damaged(const std::string& what) const {
    return ImageFormatError(image_.file().string() + ": damaged resource directory (" + what + ")");
  }

  const PeImage& image_;
  InputFile file_;
  std::uint64_t start_;
  std::uint64_t size_;
  ClaimedRanges claimed_;
  std::map<std::uint32_t, ResourceId> names_;  // by offset
};

}  // namespace

ResourceTree readResourceTree(const PeImage& image) {
  ResourceTree tree;
  std::vector<ResourceId> path;
  SectionReader(image).readDirectory(0, 0, path, tree);
  return tree;
}

}  // namespace zipstart
