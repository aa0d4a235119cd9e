#include "launcher/zip/methods.h"

#include <iterator>

#include "launcher/zip/format.h"
#include "launcher/zip/solid_format.h"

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
// zstd's largest expansion is an RLE block: a 3-byte block header and the one byte it repeats up to
// a block's largest size, 128 KiB, 32,768-fold. A compressed block of matches that cost no bits
// expands less: it still needs a literals header, a sequences header and a last byte. The frame's
// own header only lowers the ratio.
// Its shortest stream is one frame: the 4-byte magic number, a descriptor byte, a one-byte size
// or window, and one empty last block (3 bytes). zstd's library writes exactly that for no data
// with its default parameters, so a folder compressed with it holds those 9 bytes.
constexpr std::uint64_t kZstdMaxRatio = 32768, kZstdShortest = 9;

constexpr MethodRule kRules[] = {
    {method::kStored, "stored", "stored", "copy", 1, 0, 0},
    {method::kDeflated, "deflated", "deflate", "inflate", 1032, 2, 2},
    {method::kLzma, "LZMA-compressed", "LZMA", "decode", 7100, 14, 19},
    {method::kZstd, "zstd-compressed", "zstd", "decode", kZstdMaxRatio, kZstdShortest, kZstdShortest},
};

// The solid layout's entries (solid_format.h), which no one picks as an entry's method. Its stream
// is one zstd frame and never a folder; a member's data lies in the stream, so checkMemberClaims
// judges its sizes, not its row.
constexpr MethodRule kSolidRules[] = {
    {solid::kStreamMethod, "compressed as a solid stream", "zstd", "decode", kZstdMaxRatio, kZstdShortest, 0},
    {solid::kMemberMethod, "a slice of the solid stream", "solid", "take", 1, 0, 0},
    {solid::kX86MemberMethod, "a filtered slice of the solid stream", "solid x86", "take", 1, 0, 0},
};

}  // namespace

const MethodRule* methodRule(std::uint16_t method) {
  for (const MethodRule& rule : kRules)
    if (rule.id == method) return &rule;
  for (const MethodRule& rule : kSolidRules)
    if (rule.id == method) return &rule;
  return nullptr;
}

std::string supportedMethods() {
  std::string names;
  for (const MethodRule& rule : kRules) {
    if (!names.empty()) names += &rule == std::end(kRules) - 1 ? " and " : ", ";
    names += rule.name;
  }
  return names;
}

}  // namespace zipstart::zip
