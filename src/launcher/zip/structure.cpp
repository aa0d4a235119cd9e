#include "launcher/zip/structure.h"

#include "launcher/zip/central_directory.h"
#include "launcher/zip/directory_location.h"
#include "launcher/zip/local_records.h"
#include "launcher/zip/solid_layout.h"

namespace zipstart {

ZipStructure checkZipStructure(const char* data, std::size_t size) {
  const ByteView bytes(data, size);
  const DirectoryLocation directory = locateCentralDirectory(bytes);
  ZipStructure structure;
  structure.entries = readCentralDirectory(bytes, directory);
  structure.begin = checkLocalRecords(bytes, directory, structure.entries);
  structure.solid = takeSolidStream(bytes, structure.entries);
  structure.end = directory.end;
  // Cannot overflow: every size is bounded by the archive's size times the deflate ratio.
  for (const ZipEntry& entry : structure.entries) structure.unpackedTotal += entry.uncompressedSize;
  return structure;
}

}  // namespace zipstart
