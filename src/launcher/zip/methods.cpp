#include "launcher/zip/methods.h"

#include "launcher/zip/format.h"

namespace zipstart::zip {

namespace {

// Deflate expands at most 1032-fold (one 258-byte match for every two bits), so an entry that
// declares more from its compressed size lies about it; believed, it would make the launcher
// reserve room for, or write, data that is not there. Its shortest stream is a final block with
// nothing in it (0x03 0x00).
//
// LZMA codes each decision (a bit of the stream's model) with an adaptive probability of 11 bits
// that never leaves [31, 2017] of 2048, so a decision costs at least log2(2048/2017) = 0.0220 bits
// and one input byte carries at most 363.6 decisions. The most output per decision is a repeat of
// the last distance at the longest length, 273 bytes for 14 decisions (4 to pick the repeat, 2
// and 8 for the length): 19.5 bytes a decision, 7,090 bytes an input byte (a stream of zeros
// reaches 7,047). Its data is the 9-byte header and then at least the 5 bytes every range coder
// writes when it is flushed, 14 for an empty stream and 19 with the end marker (Python's zipfile
// compresses folder entries so).
constexpr MethodRule kRules[] = {
    {method::kStored, "stored", "stored", "copy", 1, 0, 0},
    {method::kDeflated, "deflated", "deflate", "inflate", 1032, 2, 2},
    {method::kLzma, "LZMA-compressed", "LZMA", "decode", 7100, 14, 19},
};

}  // namespace

const MethodRule* methodRule(std::uint16_t method) {
  for (const MethodRule& rule : kRules)
    if (rule.id == method) return &rule;
  return nullptr;
}

const char* supportedMethods() { return "stored, deflated and LZMA"; }

}  // namespace zipstart::zip
