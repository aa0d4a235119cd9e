#include "pack/resource_section_layout.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "pack/file_io.h"
#include "pack/resource_format.h"

namespace zipstart {

namespace {

struct Sizes {
  std::uint64_t tables = 0;
  std::uint64_t dataEntries = 0;
  std::uint64_t strings = 0;
};

std::uint64_t stringSize(const ResourceId& id) { return id.isName() ? 2 + 2 * std::uint64_t{id.name().size()} : 0; }

template <typename Map>
std::uint64_t tableSize(const Map& entries) {
  return rsrc::kTableSize + rsrc::kEntrySize * std::uint64_t{entries.size()};
}

Sizes measure(const ResourceTree& tree) {
  Sizes sizes;
  sizes.tables = tableSize(tree.types());
  for (const auto& [type, names] : tree.types()) {
    sizes.tables += tableSize(names);
    sizes.strings += stringSize(type);
    for (const auto& [name, languages] : names) {
      sizes.tables += tableSize(languages);
      sizes.strings += stringSize(name);
      sizes.dataEntries += rsrc::kDataEntrySize * std::uint64_t{languages.size()};
    }
  }
  return sizes;
}

// A directory table counts its named and its numbered entries in 16 bits each.
constexpr std::size_t kMaxEntries = 0xFFFF;

// Languages are always numbers.
std::size_t namedCount(const ResourceTree::Languages&) { return 0; }

template <typename Map>
std::size_t namedCount(const Map& entries) {
  return static_cast<std::size_t>(
      std::count_if(entries.begin(), entries.end(), [](const auto& entry) { return entry.first.isName(); }));
}

// Fills the head in one walk over the tree, each kind of record at its own cursor.
class HeadWriter {
 public:
  HeadWriter(Bytes& head, const Sizes& sizes, std::uint32_t sectionRva,
             const std::vector<ResourceSectionLayout::Placement>& placements)
      : head_(head),
        nextDataEntry_(sizes.tables),
        nextString_(sizes.tables + sizes.dataEntries),
        sectionRva_(sectionRva),
        placements_(placements) {}

  void writeRoot(const ResourceTree& tree) {
    std::size_t at = startTable(tree.types());
    for (const auto& [type, names] : tree.types()) {
      writeName(at, type);
      writeTarget(at, rsrc::kHighBit | static_cast<std::uint32_t>(nextTable_));
      at += rsrc::kEntrySize;
      std::size_t nameAt = startTable(names);
      for (const auto& [name, languages] : names) {
        writeName(nameAt, name);
        writeTarget(nameAt, rsrc::kHighBit | static_cast<std::uint32_t>(nextTable_));
        nameAt += rsrc::kEntrySize;
        writeLanguages(languages);
      }
    }
  }

 private:
  void writeLanguages(const ResourceTree::Languages& languages) {
    std::size_t at = startTable(languages);
    for (const auto& [language, data] : languages) {
      writeLe32(&head_[at], language);
      writeTarget(at, static_cast<std::uint32_t>(nextDataEntry_));
      at += rsrc::kEntrySize;
      std::uint8_t* entry = &head_[nextDataEntry_];
      writeLe32(entry, sectionRva_ + placements_[dataIndex_++].offset);
      writeLe32(entry + 4, static_cast<std::uint32_t>(data.size()));
      writeLe32(entry + rsrc::kDataCodePage, data.codePage());
      nextDataEntry_ += rsrc::kDataEntrySize;
    }
  }

  // Reserves the next table and writes its counts; returns where its first entry goes.
  template <typename Map>
  std::size_t startTable(const Map& entries) {
    const std::size_t at = nextTable_;
    const std::size_t named = namedCount(entries);
    if (named > kMaxEntries || entries.size() - named > kMaxEntries)
      throw std::length_error("a resource directory with more entries than it can count");
    writeLe16(&head_[at + rsrc::kNamedEntryCount], static_cast<std::uint16_t>(named));
    writeLe16(&head_[at + rsrc::kIdEntryCount], static_cast<std::uint16_t>(entries.size() - named));
    nextTable_ += tableSize(entries);
    return at + rsrc::kTableSize;
  }

  void writeName(std::size_t at, const ResourceId& id) {
    if (!id.isName()) return writeLe32(&head_[at], id.number());
    writeLe32(&head_[at], rsrc::kHighBit | static_cast<std::uint32_t>(nextString_));
    const std::u16string& name = id.name();
    writeLe16(&head_[nextString_], static_cast<std::uint16_t>(name.size()));
    for (std::size_t index = 0; index < name.size(); ++index)
      writeLe16(&head_[nextString_ + 2 + 2 * index], name[index]);
    nextString_ += stringSize(id);
  }

  void writeTarget(std::size_t at, std::uint32_t target) { writeLe32(&head_[at + 4], target); }

  Bytes& head_;
  std::size_t nextTable_ = 0;
  std::size_t nextDataEntry_;
  std::size_t nextString_;
  std::uint32_t sectionRva_;
  const std::vector<ResourceSectionLayout::Placement>& placements_;
  std::size_t dataIndex_ = 0;
};

}  // namespace

ResourceSectionLayout::ResourceSectionLayout(const ResourceTree& tree, std::uint32_t sectionRva) {
  const Sizes sizes = measure(tree);
  const std::uint64_t limit = std::numeric_limits<std::uint32_t>::max() - sectionRva;
  std::uint64_t end = alignUp(sizes.tables + sizes.dataEntries + sizes.strings, rsrc::kDataAlignment);
  head_.resize(static_cast<std::size_t>(end));
  for (const auto& [type, names] : tree.types())
    for (const auto& [name, languages] : names)
      for (const auto& [language, data] : languages) {
        placements_.push_back(Placement{&data, static_cast<std::uint32_t>(end)});
        end = alignUp(end + data.size(), rsrc::kDataAlignment);
      }
  if (end > limit) throw std::length_error("the resources do not fit in an image");
  size_ = static_cast<std::uint32_t>(end);
  HeadWriter(head_, sizes, sectionRva, placements_).writeRoot(tree);
}

void ResourceSectionLayout::writeTo(std::ostream& out) const {
  out.write(reinterpret_cast<const char*>(head_.data()), static_cast<std::streamsize>(head_.size()));
  std::uint64_t written = head_.size();
  for (const Placement& placement : placements_) {
    writeZeros(out, placement.offset - written);
    placement.data->writeTo(out);
    written = placement.offset + placement.data->size();
  }
  writeZeros(out, size_ - written);
}

}  // namespace zipstart
