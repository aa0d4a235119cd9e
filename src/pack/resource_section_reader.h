// Reads the resource tree of an image from its resource section.
#pragma once

#include "pack/pe_image.h"
#include "pack/resource_tree.h"

namespace zipstart {

// Every resource of `image`, its data left in the file as a range of it (so the image must stay
// unchanged while the tree is in use). Throws ImageFormatError when the directory is damaged: an
// offset outside the section, a level that is not where a resource lies three directories deep,
// a named language, or data outside the image's sections; FileAccessError when it cannot be read.
ResourceTree readResourceTree(const PeImage& image);

}  // namespace zipstart
