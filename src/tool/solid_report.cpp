#include "tool/solid_report.h"

namespace zipstart {

void reportSolidStream(const ZipStructure& structure, std::ostream& out) {
  if (!structure.solid) return;
  const SolidStream& stream = *structure.solid;
  out << "solid stream: " << stream.compressedSize << " bytes at offset " << stream.dataOffset << ", decoding to "
      << stream.decodedSize << " bytes of " << stream.members.size() << " files\n";
  out << "solid window: " << stream.windowSize << " bytes\n";
}

}  // namespace zipstart
