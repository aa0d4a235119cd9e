// Reading UTF-8 one code point at a time, strictly.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zipstart {

// The code point whose UTF-8 sequence starts at `at` in `text`, with `at` moved past it; nothing
// for an ill-formed sequence (a stray continuation byte, an overlong form, a surrogate, a value
// above U+10FFFF, a sequence cut short), with `at` moved past its first byte only.
std::optional<char32_t> decodeUtf8(const std::string& text, std::size_t& at);

// True when all of `text` decodes.
bool isWellFormedUtf8(const std::string& text);

// Appends the UTF-8 form of `codePoint`, which must be at most U+10FFFF and no surrogate.
void appendUtf8(std::string& text, char32_t codePoint);

}  // namespace zipstart
