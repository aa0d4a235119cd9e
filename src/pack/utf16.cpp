#include "pack/utf16.h"

#include <stdexcept>

#include "launcher/names/utf8.h"

namespace zipstart {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr char32_t kSupplementaryFirst = 0x10000;
constexpr int kSurrogateBits = 10;
constexpr char32_t kSurrogateMask = 0x3FF;

bool isHighSurrogate(char32_t unit) { return unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst; }
bool isLowSurrogate(char32_t unit) { return unit >= kLowSurrogateFirst && unit <= kSurrogateLast; }

}  // namespace

std::u16string utf8ToUtf16(const std::string& text) {
  std::u16string out;
  for (std::size_t at = 0; at < text.size();) {
    const auto codePoint = decodeUtf8(text, at);
    if (!codePoint) throw std::invalid_argument("text is not UTF-8");
    if (*codePoint < kSupplementaryFirst) {
      out += static_cast<char16_t>(*codePoint);
    } else {
      out += static_cast<char16_t>(kHighSurrogateFirst + ((*codePoint - kSupplementaryFirst) >> kSurrogateBits));
      out += static_cast<char16_t>(kLowSurrogateFirst + ((*codePoint - kSupplementaryFirst) & kSurrogateMask));
    }
  }
  return out;
}

std::string utf16ToUtf8(const std::u16string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char32_t unit = text[at];
    if (isHighSurrogate(unit) && at + 1 < text.size() && isLowSurrogate(text[at + 1])) {
      const char32_t low = text[++at];
      appendUtf8(out,
                 kSupplementaryFirst + ((unit - kHighSurrogateFirst) << kSurrogateBits) + (low - kLowSurrogateFirst));
    } else {
      appendUtf8(out, isHighSurrogate(unit) || isLowSurrogate(unit) ? kReplacement : unit);
    }
  }
  return out;
}

}  // namespace zipstart
