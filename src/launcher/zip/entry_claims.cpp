#include "launcher/zip/entry_claims.h"

#include <limits>

#include "launcher/zip/damaged_payload.h"
#include "launcher/zip/format.h"
#include "launcher/zip/methods.h"
#include "launcher/zip/solid_format.h"
#include "launcher/zip/solid_layout.h"

namespace zipstart {

namespace {

constexpr std::uint16_t kEncryption =
    zip::flag::kEncrypted | zip::flag::kStrongEncryption | zip::flag::kMaskedDirectory;

std::uint64_t largestDecoded(const zip::MethodRule& rule, std::uint64_t compressedSize) {
  constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
  return compressedSize > largest / rule.maxRatio ? largest : compressedSize * rule.maxRatio;
}

void checkSizes(const ZipEntry& entry, const zip::MethodRule& rule) {
  if (entry.isDirectory && (entry.uncompressedSize != 0 || entry.compressedSize > rule.emptySize))
    throw damagedEntry(entry.name, "a folder entry that holds data");
  if (entry.method == zip::method::kStored && entry.compressedSize != entry.uncompressedSize)
    throw damagedEntry(entry.name, "stored, yet its compressed and uncompressed sizes differ");
  if (entry.compressedSize < rule.shortest)
    throw damagedEntry(entry.name,
                       std::string(rule.name) + " into fewer bytes than any " + rule.format + " stream has");
  if (entry.uncompressedSize > largestDecoded(rule, entry.compressedSize))
    throw damagedEntry(entry.name, std::string("it claims to ") + rule.verb + " " +
                                       std::to_string(entry.compressedSize) + " bytes to " +
                                       std::to_string(entry.uncompressedSize) + ", beyond what " + rule.format +
                                       " can");
}

}  // namespace

void checkEntryClaims(const ZipEntry& entry) {
  if (entry.flags & kEncryption) throw damagedEntry(entry.name, "it is encrypted");
  if (entry.flags & zip::flag::kPatchData) throw damagedEntry(entry.name, "it is a patch to a file the launcher lacks");
  if (zip::solid::isMemberMethod(entry.method)) return checkMemberClaims(entry);
  const zip::MethodRule* rule = zip::methodRule(entry.method);
  if (!rule)
    throw damagedEntry(entry.name, "compression method " + std::to_string(entry.method) + " is not supported (only " +
                                       zip::supportedMethods() + ")");
  checkSizes(entry, *rule);
}

}  // namespace zipstart
