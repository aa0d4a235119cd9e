#include "tool/tool.h"

#include "tool/inspect.h"
#include "tool/pack.h"
#include "tool/pack_options.h"
#include "tool/tool_error.h"

namespace zipstart {

namespace {

constexpr const char* kUsage =
    "usage: zipstart pack DIR|ARCHIVE.zip --run PATH [--args TEXT] [-o FILE] [--stub FILE]\n"
    "                     [--product TEXT] [--company TEXT] [--description TEXT] [--copyright TEXT]\n"
    "                     [--version A.B.C.D] [--icon FILE.ico] [--progress TITLE]\n"
    "       zipstart inspect FILE.exe\n";

int dispatch(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, bool interactive) {
  const std::string command = arguments.empty() ? std::string() : arguments.front();
  const std::vector<std::string> rest(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
  if (command == "pack") {
    pack(parsePackOptions(rest), err, interactive);
    return kExitSuccess;
  }
  if (command == "inspect" && rest.size() == 1) return inspect(rest.front(), out);
  if (command == "--help" || command == "-h") {
    out << kUsage;
    return kExitSuccess;
  }
  err << kUsage;
  return kExitBadInput;
}

}  // namespace

int runTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, bool interactive) {
  try {
    return dispatch(arguments, out, err, interactive);
  } catch (const ToolError& error) {
    err << "zipstart: " << error.what() << "\n";
    return error.exitCode();
  } catch (const std::exception& error) {
    err << "zipstart: " << error.what() << "\n";
    return kExitBadInput;
  }
}

}  // namespace zipstart
