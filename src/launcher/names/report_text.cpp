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
  return "\"" + utf8Of(plainPath(boost::locale::conv::utf_to_utf<wchar_t>(path.native(), boost::locale::conv::skip))) +
         "\"";
}

std::string withQuotedPath(const std::string& text, const boost::filesystem::path& path) {
  return path.empty() ? text : text + " " + quotedPath(path);
}

}  // namespace zipstart
