#include "launcher/zip/methods.h"

#include "launcher/zip/format.h"

namespace zipstart::zip {

namespace {

// Deflate expands at most 1032-fold (one 258-byte match for every two bits), so an entry that
// declares more from its compressed size lies about it; believed, it would make the launcher
// reserve room for, or write, data that is not there. Its shortest stream is a final block with
// nothing in it (0x03 0x00).
constexpr MethodRule kRules[] = {
    {method::kStored, "stored", "stored", "copy", 1, 0, 0},
    {method::kDeflated, "deflated", "deflate", "inflate", 1032, 2, 2},
};

}  // namespace

const MethodRule* methodRule(std::uint16_t method) {
  for (const MethodRule& rule : kRules)
    if (rule.id == method) return &rule;
  return nullptr;
}

const char* supportedMethods() { return "stored and deflated"; }

}  // namespace zipstart::zip
