/*
 * Folds names to upper case with a built-in table, so that the result does not depend on the
 * system or its locale. Each code point maps to exactly one other or to itself; a string is
 * decoded, mapped and encoded again one code point at a time, and bytes that do not decode are
 * carried over.
 */
#include "launcher/names/name_fold.h"

#include <cstdint>
#include <optional>
#include <string>

#include "launcher/names/utf8.h"

namespace zipstart {

namespace {

// Code points first..last, every `step`-th of them, are lower-case letters whose upper case lies
// `delta` away. Generated from the simple uppercase mappings of Unicode 14.0 (UnicodeData.txt)
// for the blocks named in name_fold.h.
struct CaseRun {
  char32_t first;
  char32_t last;
  // Step 2 serves blocks where upper and lower case alternate: from 0x0101, 0x0103 is a match and
  // becomes 0x0102, while 0x0102 itself is passed over.
  char32_t step;
  std::int32_t delta;
};

// The runs must stay in ascending order and must not overlap, because the search stops at the
// first run that begins beyond the code point. Several letters may share one upper case: 0x01C5
// and 0x01C6 both give 0x01C4.
constexpr CaseRun kCaseRuns[] = {
    {0x0061, 0x007A, 1, -32},   {0x00B5, 0x00B5, 1, 743}, {0x00E0, 0x00F6, 1, -32},  {0x00F8, 0x00FE, 1, -32},
    {0x00FF, 0x00FF, 1, 121},   {0x0101, 0x012F, 2, -1},  {0x0131, 0x0131, 1, -232}, {0x0133, 0x0137, 2, -1},
    {0x013A, 0x0148, 2, -1},    {0x014B, 0x0177, 2, -1},  {0x017A, 0x017E, 2, -1},   {0x017F, 0x017F, 1, -300},
    {0x0180, 0x0180, 1, 195},   {0x0183, 0x0185, 2, -1},  {0x0188, 0x0188, 1, -1},   {0x018C, 0x018C, 1, -1},
    {0x0192, 0x0192, 1, -1},    {0x0195, 0x0195, 1, 97},  {0x0199, 0x0199, 1, -1},   {0x019A, 0x019A, 1, 163},
    {0x019E, 0x019E, 1, 130},   {0x01A1, 0x01A5, 2, -1},  {0x01A8, 0x01A8, 1, -1},   {0x01AD, 0x01AD, 1, -1},
    {0x01B0, 0x01B0, 1, -1},    {0x01B4, 0x01B6, 2, -1},  {0x01B9, 0x01B9, 1, -1},   {0x01BD, 0x01BD, 1, -1},
    {0x01BF, 0x01BF, 1, 56},    {0x01C5, 0x01C5, 1, -1},  {0x01C6, 0x01C6, 1, -2},   {0x01C8, 0x01C8, 1, -1},
    {0x01C9, 0x01C9, 1, -2},    {0x01CB, 0x01CB, 1, -1},  {0x01CC, 0x01CC, 1, -2},   {0x01CE, 0x01DC, 2, -1},
    {0x01DD, 0x01DD, 1, -79},   {0x01DF, 0x01EF, 2, -1},  {0x01F2, 0x01F2, 1, -1},   {0x01F3, 0x01F3, 1, -2},
    {0x01F5, 0x01F5, 1, -1},    {0x01F9, 0x021F, 2, -1},  {0x0223, 0x0233, 2, -1},   {0x023C, 0x023C, 1, -1},
    {0x023F, 0x0240, 1, 10815}, {0x0242, 0x0242, 1, -1},  {0x0247, 0x024F, 2, -1},   {0x0371, 0x0373, 2, -1},
    {0x0377, 0x0377, 1, -1},    {0x037B, 0x037D, 1, 130}, {0x03AC, 0x03AC, 1, -38},  {0x03AD, 0x03AF, 1, -37},
    {0x03B1, 0x03C1, 1, -32},   {0x03C2, 0x03C2, 1, -31}, {0x03C3, 0x03CB, 1, -32},  {0x03CC, 0x03CC, 1, -64},
    {0x03CD, 0x03CE, 1, -63},   {0x03D0, 0x03D0, 1, -62}, {0x03D1, 0x03D1, 1, -57},  {0x03D5, 0x03D5, 1, -47},
    {0x03D6, 0x03D6, 1, -54},   {0x03D7, 0x03D7, 1, -8},  {0x03D9, 0x03EF, 2, -1},   {0x03F0, 0x03F0, 1, -86},
    {0x03F1, 0x03F1, 1, -80},   {0x03F2, 0x03F2, 1, 7},   {0x03F3, 0x03F3, 1, -116}, {0x03F5, 0x03F5, 1, -96},
    {0x03F8, 0x03F8, 1, -1},    {0x03FB, 0x03FB, 1, -1},  {0x0430, 0x044F, 1, -32},  {0x0450, 0x045F, 1, -80},
    {0x0461, 0x0481, 2, -1},    {0x048B, 0x04BF, 2, -1},  {0x04C2, 0x04CE, 2, -1},   {0x04CF, 0x04CF, 1, -15},
    {0x04D1, 0x052F, 2, -1},    {0x0561, 0x0586, 1, -48}, {0x1E01, 0x1E95, 2, -1},   {0x1E9B, 0x1E9B, 1, -59},
    {0x1EA1, 0x1EFF, 2, -1},    {0xFF41, 0xFF5A, 1, -32},
};

}  // namespace

// Works on a bare number, so it also serves callers that hold single UTF-16 units. What no run
// covers comes back unchanged, upper-case letters included.
char32_t simpleUpperCase(char32_t codePoint) {
  for (const CaseRun& run : kCaseRuns) {
    if (codePoint < run.first) break;
    if (codePoint <= run.last && (codePoint - run.first) % run.step == 0)
      return static_cast<char32_t>(static_cast<std::int32_t>(codePoint) + run.delta);
  }
  return codePoint;
}

std::string foldCase(const std::string& name) {
  std::string folded;
  // Only an estimate, as folding can change the length: U+0131 takes two bytes and becomes the
  // one-byte "I", while U+0240 grows from two bytes to three.
  folded.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t start = at;
    // The loop has no step of its own and relies on decodeUtf8 to move `at` forward, also when it
    // finds no code point; `start` keeps the place of the byte to copy then.
    const std::optional<char32_t> codePoint = decodeUtf8(name, at);
    if (codePoint)
      appendUtf8(folded, simpleUpperCase(*codePoint));
    else
      folded += name[start];
  }
  return folded;
}

}  // namespace zipstart
