// The compression methods the launcher extracts, and what each method's own format lets an entry
// claim about its sizes. One row per method: a method the reader accepts is a row here and a
// decoder in the extraction.
#pragma once

#include <cstdint>
#include <string>

namespace zipstart::zip {

struct MethodRule {
  std::uint16_t id;        // the header's "compression method"
  const char* name;        // how a reason names such an entry: "deflated"
  const char* format;      // how a reason names its data's format: "deflate"
  const char* verb;        // how a reason names its decoding: "inflate"
  std::uint64_t maxRatio;  // the most one compressed byte can decode to; 1 when stored
  std::uint64_t shortest;  // the fewest bytes any data of the method has, the empty one included
  std::uint64_t
      emptySize;  // the most compressed bytes of an empty stream, which a folder entry may have (Java deflates them)
};

// The rule for `method`, or nullptr when the launcher does not extract it.
const MethodRule* methodRule(std::uint16_t method);

// The names of the supported methods, for a reason: "stored, deflated, LZMA-compressed and
// zstd-compressed".
std::string supportedMethods();

}  // namespace zipstart::zip
