// Conversions between UTF-8, the text of the command line, and UTF-16, the text of resource
// names and version strings.
#pragma once

#include <string>

namespace zipstart {

// Throws std::invalid_argument when `text` is not well-formed UTF-8 (cut sequences, overlong
// forms, surrogates, values past U+10FFFF).
std::u16string utf8ToUtf16(const std::string& text);

// Unpaired surrogates, which Windows allows in resource text, become U+FFFD.
std::string utf16ToUtf8(const std::u16string& text);

}  // namespace zipstart
