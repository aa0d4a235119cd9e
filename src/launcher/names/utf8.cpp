/*
 * Decodes and encodes UTF-8 with bit arithmetic. decodeUtf8 alone judges whether a sequence is
 * valid; isWellFormedUtf8 runs it across the text, and appendUtf8 does the reverse for a valid
 * code point. Each decoding step moves on by at least one byte, so a loop over ill-formed text
 * still ends.
 */
#include "launcher/names/utf8.h"

namespace zipstart {

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kSurrogateFirst = 0xD800, kSurrogateLast = 0xDFFF;

// The smallest code point that needs a sequence of `length` bytes: anything less is overlong.
constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};

unsigned byteAt(const std::string& text, std::size_t at) { return static_cast<unsigned char>(text[at]); }

// The length of the sequence a lead byte starts, 0 for a byte that cannot start one.
std::size_t sequenceLength(unsigned lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  // Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up.
  return 0;
}

}  // namespace

std::optional<char32_t> decodeUtf8(const std::string& text, std::size_t& at) {
  const std::size_t start = at++;
  const unsigned lead = byteAt(text, start);
  const std::size_t length = sequenceLength(lead);
  // Checked before the loop, so that byteAt never reads past the end.
  if (length == 0 || text.size() - start < length) return std::nullopt;
  if (length == 1) return static_cast<char32_t>(lead);
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82 AC
  // gives 2, then 0x82, then 0x20AC.
  char32_t codePoint = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned next = byteAt(text, start + i);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    codePoint = codePoint << 6 | (next & 0x3F);
  }
  // C0 80 has the right bit patterns but decodes to 0, below the 0x80 that two bytes require.
  if (codePoint < kSmallest[length] || codePoint > kMaxCodePoint ||
      (codePoint >= kSurrogateFirst && codePoint <= kSurrogateLast))
    return std::nullopt;
  at = start + length;
  return codePoint;
}

bool isWellFormedUtf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();)
    if (!decodeUtf8(text, at)) return false;
  return true;
}

void appendUtf8(std::string& text, char32_t codePoint) {
  if (codePoint < 0x80) {
    text += static_cast<char>(codePoint);
    return;
  }
  const std::size_t length = codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
  static const unsigned leadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
  // For U+20AC the length is 3: the lead is 0xE0 | 2, and the loop adds 0x82 and 0xAC, highest
  // bits first.
  text += static_cast<char>(leadMarks[length] | codePoint >> (6 * (length - 1)));
  for (std::size_t i = length - 1; i-- > 0;) text += static_cast<char>(0x80 | ((codePoint >> (6 * i)) & 0x3F));
}

}  // namespace zipstart
