// The check of all entry names together, in memory, before anything is written.
#pragma once

#include <string>
#include <vector>

#include "launcher/zip/listing.h"

namespace zipstart {

// Where Windows puts `name` below the working directory, in the form in which it compares paths:
// the components of entryPathComponents, each folded (name_fold.h), joined by '/'. Two entries
// with the same key land on the same file or folder; "./" has the empty key.
std::string windowsPathKey(const std::string& name);

// Throws DamagedPayload unless every name is portable (isPortableEntryName) and no two entries
// would land on the same file or folder on Windows: names that differ only in case (letters of
// the scripts name_fold.h covers, "A.txt" and "a.txt", "Ä" and "ä"), in '\' for '/' or in "."
// components; and no file where another entry needs a folder ("data" and "data/a.txt"). Gives
// the same answer on every platform.
void checkEntryNames(const std::vector<ZipEntry>& entries);

}  // namespace zipstart
