/*
 * Converts between wide text and UTF-8 and quotes paths and command text for messages; both
 * quoting functions put their quotes around what utf8Of returns.
 */
#include "launcher/names/report_text.h"

#include <boost/locale/encoding_utf.hpp>

#include "launcher/names/path_forms.h"

namespace zipstart {

std::string utf8Of(const std::wstring& text) {
  return boost::locale::conv::utf_to_utf<char>(text, boost::locale::conv::skip);
}

std::wstring utf16Of(const std::string& utf8) {
  return boost::locale::conv::utf_to_utf<wchar_t>(utf8, boost::locale::conv::skip);
}

std::string quotedPath(const boost::filesystem::path& path) {
  // native() is wide on Windows and narrow elsewhere; converting from either gives plainPath the
  // std::wstring it takes.
  return "\"" + utf8Of(plainPath(boost::locale::conv::utf_to_utf<wchar_t>(path.native(), boost::locale::conv::skip))) +
         "\"";
}

std::string quotedCommandText(const std::wstring& text) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (const char c : utf8Of(text)) {
    // Where char is signed, a byte such as 0xC3 would be negative and pass for a control character
    // below.
    const auto byte = static_cast<unsigned char>(c);
    // Bytes of a multi-byte sequence are all 0x80 or more, so none is escaped; a line feed becomes
    // \x0a.
    if (byte < 0x20 || byte == 0x7F) {
      quoted += std::string("\\x") + kHexDigits[byte >> 4] + kHexDigits[byte & 0x0F];
    } else {
      if (c == '"' || c == '%') quoted += c;
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string withQuotedPath(const std::string& text, const boost::filesystem::path& path) {
  return path.empty() ? text : text + " " + quotedPath(path);
}

}  // namespace zipstart
