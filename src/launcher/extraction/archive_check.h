// Everything the launcher checks about its archive before it creates or writes anything.
#pragma once

#include <cstddef>

#include "launcher/zip/structure.h"

namespace zipstart {

// checkZipStructure, decodeStoredNames, then checkEntryNames: the description of an archive that
// can be written on Windows exactly as it lists itself, every name in UTF-8. Throws DamagedPayload naming the entry and
// the reason.
ZipStructure checkArchive(const char* data, std::size_t size);

}  // namespace zipstart
