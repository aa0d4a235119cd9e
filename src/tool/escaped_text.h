// Payload text shown to a person, with nothing hidden.
#pragma once

#include <string>

namespace zipstart {

// `text` in double quotes: printable ASCII and well-formed non-ASCII UTF-8 as they are; '"' and
// '\' escaped with '\'; NUL, tab, CR and LF as \0, \t, \r and \n; any other control byte or byte
// that is not part of well-formed UTF-8 as \xNN.
std::string escapedText(const std::string& text);

// `text` as escapedText shows it, but without the quotes around it and with '"' and '\' as they
// are: for text whose quotes belong to it, such as a command line.
std::string visibleText(const std::string& text);

}  // namespace zipstart
