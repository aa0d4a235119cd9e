#include "launcher/zip/entry_claims.h"

#include <limits>

#include "launcher/zip/damaged_payload.h"
#include "launcher/zip/format.h"
#include "launcher/zip/limits.h"

namespace zipstart {

namespace {

constexpr std::uint16_t kEncryption =
    zip::flag::kEncrypted | zip::flag::kStrongEncryption | zip::flag::kMaskedDirectory;

std::string versionText(std::uint16_t version) {
  return std::to_string(version / 10) + "." + std::to_string(version % 10);
}

std::uint64_t largestInflation(std::uint64_t compressedSize) {
  constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
  return compressedSize > largest / limits::kMaxDeflateRatio ? largest : compressedSize * limits::kMaxDeflateRatio;
}

void checkSizes(const ZipEntry& entry) {
  const bool stored = entry.method == zip::method::kStored;
  if (entry.isDirectory &&
      (entry.uncompressedSize != 0 || entry.compressedSize != (stored ? 0 : limits::kShortestDeflateStream)))
    throw damagedEntry(entry.name, "a folder entry that holds data");
  if (stored && entry.compressedSize != entry.uncompressedSize)
    throw damagedEntry(entry.name, "stored, yet its compressed and uncompressed sizes differ");
  if (!stored && entry.compressedSize < limits::kShortestDeflateStream)
    throw damagedEntry(entry.name, "deflated into fewer bytes than any deflate stream has");
  if (!stored && entry.uncompressedSize > largestInflation(entry.compressedSize))
    throw damagedEntry(entry.name, "it claims to inflate " + std::to_string(entry.compressedSize) + " bytes to " +
                                       std::to_string(entry.uncompressedSize) + ", beyond what deflate can");
}

}  // namespace

void checkVersionNeeded(const std::string& entry, std::uint16_t versionNeeded) {
  if (versionNeeded > limits::kMaxVersionNeeded)
    throw damagedEntry(entry, "it needs ZIP version " + versionText(versionNeeded) + " to extract, newer than " +
                                  versionText(limits::kMaxVersionNeeded));
}

void checkEntryClaims(const ZipEntry& entry) {
  if (entry.flags & kEncryption) throw damagedEntry(entry.name, "it is encrypted");
  if (entry.flags & zip::flag::kPatchData) throw damagedEntry(entry.name, "it is a patch to a file the launcher lacks");
  if (entry.method != zip::method::kStored && entry.method != zip::method::kDeflated)
    throw damagedEntry(entry.name, "compression method " + std::to_string(entry.method) +
                                       " is not supported (only stored and deflated)");
  checkSizes(entry);
}

}  // namespace zipstart
