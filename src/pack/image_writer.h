// Writes a PE image back with a new resource tree in place of its resource section.
#pragma once

#include <boost/filesystem/path.hpp>

#include "pack/pe_image.h"
#include "pack/resource_tree.h"

namespace zipstart {

// Writes a copy of `image` to `output` whose resource section holds `resources` (laid out as ld
// lays it out) at the section's old RVA. Whatever follows the section in memory and in the file
// moves with its new end: relocations and debug sections (their section headers and the data
// directories that point into them), the COFF symbol table and any bytes after the last section.
// SizeOfImage, SizeOfInitializedData and CheckSum are set to match. Memory use does not grow
// with the size of the resources: data that lies in files is streamed from them.
//
// Throws SignedImageError, writing nothing, when the image is signed. `output` must be neither the image's own file nor
// a file that resource data lies in. Throws FileAccessError when a file cannot be read or written, std::length_error
// when the image would outgrow 32-bit sizes; either way `output` is removed again.
void writeImage(const PeImage& image, const ResourceTree& resources, const boost::filesystem::path& output);

}  // namespace zipstart
