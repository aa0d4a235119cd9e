#include "launcher/target.h"

#include <boost/filesystem/operations.hpp>
#include <boost/locale/encoding_utf.hpp>

namespace zipstart {

namespace fs = boost::filesystem;

std::optional<fs::path> findTarget(const fs::path& workDir, const std::string& name) {
  fs::path targetPath = workDir / fs::path(name);
  if (fs::status(targetPath).type() == fs::file_not_found) return std::nullopt;
  return targetPath;
}

std::wstring buildCommandLine(const fs::path& targetPath, const std::string& arguments) {
  std::wstring commandLine = L"\"" + targetPath.wstring() + L"\"";
  if (!arguments.empty())
    commandLine += L" " + boost::locale::conv::utf_to_utf<wchar_t>(arguments, boost::locale::conv::skip);
  return commandLine;
}

}  // namespace zipstart
