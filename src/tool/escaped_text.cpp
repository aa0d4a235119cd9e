#include "tool/escaped_text.h"

#include <cstdio>

#include "launcher/names/utf8.h"

namespace zipstart {

namespace {

std::string hexEscape(unsigned char byte) {
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  return escape;
}

std::string escapedAscii(unsigned char byte, bool escapeQuoting) {
  if (!escapeQuoting && (byte == '"' || byte == '\\')) return std::string(1, static_cast<char>(byte));
  switch (byte) {
    case '\0':
      return "\\0";
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    case '\n':
      return "\\n";
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    default:
      return byte < 0x20 || byte == 0x7F ? hexEscape(byte) : std::string(1, static_cast<char>(byte));
  }
}

std::string shownText(const std::string& text, bool escapeQuoting) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t begin = at;
    if (byte < 0x80) {
      shown += escapedAscii(byte, escapeQuoting);
      ++at;
    } else if (decodeUtf8(text, at)) {
      shown += text.substr(begin, at - begin);
    } else {
      shown += hexEscape(byte);
    }
  }
  return shown;
}

}  // namespace

std::string escapedText(const std::string& text) { return "\"" + shownText(text, true) + "\""; }

std::string visibleText(const std::string& text) { return shownText(text, false); }

}  // namespace zipstart
