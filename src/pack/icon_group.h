// Icons: the images of an .ico file, and how they become an icon group resource (RT_GROUP_ICON)
// with one icon resource (RT_ICON) per image, as windres makes them.
#pragma once

#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <vector>

#include "pack/little_endian.h"
#include "pack/resource_tree.h"

namespace zipstart {

// One image as the ICO directory describes it.
struct IconImage {
  std::uint8_t width = 0;  // pixels; 0 stands for 256
  std::uint8_t height = 0;
  std::uint8_t colorCount = 0;
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  Bytes data;  // a bitmap without its file header, or a PNG: copied as it is
};

// Throws IconFormatError when `file` is not an ICO: a wrong header (a cursor, say), no images,
// a directory or image outside the file, or an image that is neither a bitmap nor a PNG.
std::vector<IconImage> parseIconFile(const Bytes& file);

// Reads and parses the ICO at `path`. Throws FileAccessError when it cannot be read,
// IconFormatError when it is not an ICO (or too large to be one).
std::vector<IconImage> readIconFile(const boost::filesystem::path& path);

// Puts `images` in place of icon group `group`: the icon resources the old group lists are
// removed, each image becomes an icon resource with the lowest free id (1 to n in an image with
// no other icons), in the file's order, and the group lists them by those ids. The new resources
// take the old group's language (its first, if it has several), the neutral one if there was no
// group. Throws ImageFormatError when the old group is damaged; FileAccessError when it cannot be
// read.
void replaceIconGroup(ResourceTree& tree, const ResourceId& group, const std::vector<IconImage>& images);

}  // namespace zipstart
