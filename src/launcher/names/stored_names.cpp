/*
 * Rewrites the entries' names in place, each with the one decodedName picks for it. The names must
 * still be the raw header bytes when decodeStoredNames runs, because the Unicode path's checksum
 * is compared with them. If an entry throws, those before it are already decoded.
 */
#include "launcher/names/stored_names.h"

#include <zlib.h>

#include "launcher/names/code_page_437.h"
#include "launcher/names/utf8.h"
#include "launcher/zip/damaged_payload.h"
#include "launcher/zip/format.h"

namespace zipstart {

namespace {

bool namesFolder(const std::string& name) { return !name.empty() && name.back() == zip::kFolderMarker; }

bool unicodePathMatches(const ZipEntry& entry) {
  const std::string& stored = entry.name;
  return entry.unicodePath &&
         entry.unicodePath->nameCrc == crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(stored.data()),
                                             static_cast<uInt>(stored.size()));
}

std::string decodedName(const ZipEntry& entry) {
  if (unicodePathMatches(entry)) {
    // The entry keeps its isDirectory, so a name of the other kind would contradict it.
    if (namesFolder(entry.unicodePath->name) != entry.isDirectory)
      throw damagedEntry(entry.name, "its Unicode path field \"" + entry.unicodePath->name + "\" names " +
                                         (entry.isDirectory ? "a file" : "a folder") + " where its header names " +
                                         (entry.isDirectory ? "a folder" : "a file"));
    return entry.unicodePath->name;
  }
  // Plain ASCII is well-formed UTF-8 and ends here; a lone 0x81 without the flag goes on to code
  // page 437.
  if ((entry.flags & zip::flag::kUtf8Name) != 0 || isWellFormedUtf8(entry.name)) return entry.name;
  return utf8FromCodePage437(entry.name);
}

}  // namespace

void decodeStoredNames(std::vector<ZipEntry>& entries) {
  for (ZipEntry& entry : entries) entry.name = decodedName(entry);
}

}  // namespace zipstart
