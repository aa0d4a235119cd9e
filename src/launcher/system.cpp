#include "launcher/system.h"

#include <boost/locale/encoding_utf.hpp>

namespace zipstart {

namespace {

std::string describe(std::uint32_t code, const std::string& step, const boost::filesystem::path& path) {
  std::string text = step;
  // Converted without the path library's facet, which could throw for a name that is not valid
  // UTF-16: the description of an error must not fail.
  if (!path.empty())
    text += " \"" + boost::locale::conv::utf_to_utf<char>(path.native(), boost::locale::conv::skip) + "\"";
  return text + ": system error " + std::to_string(code);
}

}  // namespace

SystemError::SystemError(std::uint32_t code, const std::string& step, const boost::filesystem::path& path)
    : std::runtime_error(describe(code, step, path)), code_(code), step_(step), path_(path) {}

}  // namespace zipstart
