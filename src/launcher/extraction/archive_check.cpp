#include "launcher/extraction/archive_check.h"

#include "launcher/names/name_check.h"
#include "launcher/names/stored_names.h"

namespace zipstart {

ZipStructure checkArchive(const char* data, std::size_t size) {
  ZipStructure structure = checkZipStructure(data, size);
  decodeStoredNames(structure.entries);
  checkEntryNames(structure.entries);
  return structure;
}

}  // namespace zipstart
