// Code page 437, the character set of ZIP entry names written without the UTF-8 flag.
#pragma once

#include <string>

namespace zipstart {

// `text` read as code page 437 (its lower half is ASCII), in UTF-8. Every byte stands for a
// character, so the result is always well-formed.
std::string utf8FromCodePage437(const std::string& text);

}  // namespace zipstart
