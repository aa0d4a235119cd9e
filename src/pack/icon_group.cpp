#include "pack/icon_group.h"

#include <algorithm>
#include <set>

#include "pack/file_io.h"
#include "pack/pack_error.h"
#include "pack/resource_format.h"

namespace zipstart {

namespace {

// ICO header and group header alike: reserved, type, count.
constexpr std::size_t kHeaderSize = 6;
constexpr std::uint16_t kTypeIcon = 1;
// ICO directory entry: width, height, colours, reserved, planes, bits, bytes, file offset.
constexpr std::size_t kFileEntrySize = 16;
// Group entry: the same, with the icon resource's 16-bit id in place of the file offset.
constexpr std::size_t kGroupEntrySize = 14;
constexpr std::size_t kGroupEntryId = 12;

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kSmallestBitmapHeader = 40;  // BITMAPINFOHEADER

// No icon comes near this; a larger file is a mistake, not to be read into memory.
constexpr std::uint64_t kMaxIconFileSize = 64 * 1024 * 1024;

bool isImage(const Bytes& data) {
  if (data.size() >= sizeof kPngSignature &&
      std::equal(std::begin(kPngSignature), std::end(kPngSignature), data.begin()))
    return true;
  return data.size() >= kSmallestBitmapHeader && readLe32(data.data()) >= kSmallestBitmapHeader &&
         readLe32(data.data()) <= data.size();
}

// As windres does: planes 0 becomes 1, bits 0 the fewest bits that index all the colours.
std::uint16_t groupPlanes(const IconImage& image) { return image.planes != 0 ? image.planes : 1; }

std::uint16_t groupBitCount(const IconImage& image) {
  if (image.bitCount != 0) return image.bitCount;
  std::uint16_t bits = 0;
  while ((1u << bits) < image.colorCount) ++bits;
  return bits;
}

Bytes groupData(const std::vector<IconImage>& images, const std::vector<std::uint16_t>& ids) {
  Bytes group;
  appendLe16(group, 0);
  appendLe16(group, kTypeIcon);
  appendLe16(group, static_cast<std::uint16_t>(images.size()));
  for (std::size_t index = 0; index < images.size(); ++index) {
    const IconImage& image = images[index];
    group.insert(group.end(), {image.width, image.height, image.colorCount, 0});
    appendLe16(group, groupPlanes(image));
    appendLe16(group, groupBitCount(image));
    appendLe32(group, static_cast<std::uint32_t>(image.data.size()));
    appendLe16(group, ids[index]);
  }
  return group;
}

// The icon ids a group lists.
std::vector<std::uint16_t> listedIcons(const Bytes& group) {
  if (group.size() < kHeaderSize) throw ImageFormatError("damaged icon group");
  const std::size_t count = readLe16(&group[4]);
  if (group.size() < kHeaderSize + count * kGroupEntrySize) throw ImageFormatError("damaged icon group");
  std::vector<std::uint16_t> ids;
  for (std::size_t index = 0; index < count; ++index)
    ids.push_back(readLe16(&group[kHeaderSize + index * kGroupEntrySize + kGroupEntryId]));
  return ids;
}

// Removes the old group with the icons it lists; returns its language.
std::uint16_t removeGroup(ResourceTree& tree, const ResourceId& group) {
  const ResourceTree::Languages* languages = tree.find(rsrc::kTypeGroupIcon, group);
  if (languages == nullptr) return rsrc::kLanguageNeutral;
  const std::uint16_t kept = languages->begin()->first;
  // Every group is read before anything goes, so that a damaged one leaves the tree as it was.
  std::vector<std::pair<std::uint16_t, std::vector<std::uint16_t>>> listed;
  for (const auto& [language, data] : *languages) listed.emplace_back(language, listedIcons(data.read()));
  tree.remove(rsrc::kTypeGroupIcon, group);
  for (const auto& [language, ids] : listed)
    for (const std::uint16_t id : ids) tree.remove(rsrc::kTypeIcon, id, language);
  return kept;
}

std::vector<std::uint16_t> freeIconIds(const ResourceTree& tree, std::size_t count) {
  std::set<std::uint16_t> used;
  if (const ResourceTree::Names* icons = tree.find(rsrc::kTypeIcon))
    for (const auto& [name, languages] : *icons)
      if (!name.isName()) used.insert(name.number());
  std::vector<std::uint16_t> ids;
  for (std::uint32_t id = 1; ids.size() < count; ++id) {
    if (id > 0xFFFF) throw ImageFormatError("no free icon ids left");
    if (used.count(static_cast<std::uint16_t>(id)) == 0) ids.push_back(static_cast<std::uint16_t>(id));
  }
  return ids;
}

}  // namespace

std::vector<IconImage> parseIconFile(const Bytes& file) {
  if (file.size() < kHeaderSize || readLe16(&file[0]) != 0 || readLe16(&file[2]) != kTypeIcon)
    throw IconFormatError("not an icon file");
  const std::size_t count = readLe16(&file[4]);
  if (count == 0) throw IconFormatError("an icon file without images");
  if (file.size() < kHeaderSize + count * kFileEntrySize) throw IconFormatError("an icon file cut short");
  std::vector<IconImage> images;
  for (std::size_t index = 0; index < count; ++index) {
    const std::uint8_t* entry = &file[kHeaderSize + index * kFileEntrySize];
    const std::uint64_t size = readLe32(entry + 8);
    const std::uint64_t offset = readLe32(entry + 12);
    if (offset + size > file.size()) throw IconFormatError("an icon file cut short");
    IconImage image{entry[0],
                    entry[1],
                    entry[2],
                    readLe16(entry + 4),
                    readLe16(entry + 6),
                    Bytes(file.begin() + static_cast<std::ptrdiff_t>(offset),
                          file.begin() + static_cast<std::ptrdiff_t>(offset + size))};
    if (!isImage(image.data)) throw IconFormatError("an icon file with an image that is neither a bitmap nor a PNG");
    images.push_back(std::move(image));
  }
  return images;
}

std::vector<IconImage> readIconFile(const boost::filesystem::path& path) {
  InputFile file(path);
  if (file.size() > kMaxIconFileSize) throw IconFormatError(path.string() + " is too large to be an icon file");
  try {
    return parseIconFile(file.read(0, static_cast<std::size_t>(file.size())));
  } catch (const IconFormatError& error) {
    throw IconFormatError(path.string() + " is " + error.what());
  }
}

void replaceIconGroup(ResourceTree& tree, const ResourceId& group, const std::vector<IconImage>& images) {
  const std::uint16_t language = removeGroup(tree, group);
  const std::vector<std::uint16_t> ids = freeIconIds(tree, images.size());
  for (std::size_t index = 0; index < images.size(); ++index)
    tree.set(rsrc::kTypeIcon, ids[index], language, ResourceData(images[index].data));
  tree.set(rsrc::kTypeGroupIcon, group, language, ResourceData(groupData(images, ids)));
}

}  // namespace zipstart
