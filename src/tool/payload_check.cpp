#include "tool/payload_check.h"

#include "launcher/extraction/archive_check.h"
#include "launcher/target/listed_target.h"

namespace zipstart {

ZipStructure checkPayload(const char* archive, std::size_t size, const std::string& target) {
  ZipStructure structure = checkArchive(archive, size);
  requireListedTarget(structure, target);
  return structure;
}

}  // namespace zipstart
