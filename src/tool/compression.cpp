#include "tool/compression.h"

#include <stdexcept>

#include "tool/solid_archive.h"
#include "tool/tool_error.h"

namespace zipstart {

namespace {

// deflate's default level 6 is what packing used before it had levels. zstd stops at 19: levels 20
// to 22 write windows larger than the launcher gives each entry (kEntryZstdWindowLog), and gain
// next to nothing on one file at a time.
constexpr CompressionMethod kMethods[] = {
    {Compression::kDeflate, "deflate", 1, 9, 6, "zlib's levels"},
    {Compression::kZstd, "zstd", 1, 19, 19, "higher levels need more memory than the launcher decodes an entry with"},
    {Compression::kSolid, "solid", 1, 22, kSolidDefaultLevel, "zstd's levels"},
};

}  // namespace

const CompressionMethod& compressionNamed(const std::string& name) {
  for (const CompressionMethod& method : kMethods)
    if (name == method.name) return method;
  throw ToolError("--compress must be " + compressionNames() + ", not \"" + name + "\"");
}

const CompressionMethod& compressionOf(Compression kind) {
  for (const CompressionMethod& method : kMethods)
    if (method.kind == kind) return method;
  throw std::logic_error("no row for a compression method");
}

const CompressionMethod& defaultCompression() { return compressionOf(Compression::kZstd); }

std::string compressionNames() {
  std::string names;
  for (const CompressionMethod& method : kMethods) names += (names.empty() ? "" : "|") + std::string(method.name);
  return names;
}

std::string compressionLevels() {
  std::string levels;
  for (const CompressionMethod& method : kMethods)
    levels += (levels.empty() ? "" : ", ") + std::string(method.name) + " " + std::to_string(method.lowestLevel) +
              "-" + std::to_string(method.highestLevel) + " (" + std::to_string(method.defaultLevel) + ")";
  return levels;
}

CompressionChoice chooseCompression(const CompressionMethod& method, const std::optional<std::string>& level) {
  if (!level) return {&method, method.defaultLevel};
  const std::string range = std::to_string(method.lowestLevel) + " to " + std::to_string(method.highestLevel);
  const bool digits =
      !level->empty() && level->size() <= 2 && level->find_first_not_of("0123456789") == std::string::npos;
  const int value = digits ? std::stoi(*level) : -1;
  if (value < method.lowestLevel || value > method.highestLevel)
    throw ToolError("--level for " + std::string(method.name) + " must be " + range + " (" + method.levelLimit +
                    "), not \"" + *level + "\"");
  return {&method, value};
}

}  // namespace zipstart
