#include "launcher/zip/extra_field.h"

#include "launcher/zip/format.h"

namespace zipstart {

std::optional<ByteView> extraBlock(const ByteView& extra, std::uint16_t id, const std::string& entry,
                                   const std::string& blockName) {
  std::optional<ByteView> found;
  std::uint64_t at = 0;
  while (at < extra.size()) {
    if (!extra.holds(at, zip::kExtraBlockHeaderSize))
      throw damagedEntry(entry, "its extra field ends inside a block header");
    const ByteView header = extra.slice(at, zip::kExtraBlockHeaderSize, "extra block");
    const std::uint64_t dataAt = at + zip::kExtraBlockHeaderSize;
    if (!extra.holds(dataAt, header.u16(2))) throw damagedEntry(entry, "an extra block runs past its extra field");
    if (header.u16(0) == id) {
      if (found) throw damagedEntry(entry, "its extra field holds two " + blockName + " blocks");
      found = extra.slice(dataAt, header.u16(2), blockName + " block");
    }
    at = dataAt + header.u16(2);
  }
  return found;
}

}  // namespace zipstart
