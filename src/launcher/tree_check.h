// Checks that an extracted tree is what the archive lists.
#pragma once

#include <boost/filesystem/path.hpp>

#include "launcher/zip/listing.h"

namespace zipstart {

// Throws DamagedPayload unless every folder entry of `structure` is a folder below `workDir` and
// every file entry a file of its listed size: what the file system made of the extraction, which
// no check of the archive sees (a later entry written through an alias of an earlier one).
void checkExtractedTree(const ZipStructure& structure, const boost::filesystem::path& workDir);

}  // namespace zipstart
