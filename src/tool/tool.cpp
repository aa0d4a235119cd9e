#include "tool/tool.h"

#include "tool/compression.h"
#include "tool/inspect.h"
#include "tool/pack.h"
#include "tool/pack_options.h"
#include "tool/tool_error.h"
#include "zipstart/build_identity.h"

namespace zipstart {

namespace {

std::string usage() {
  return "usage: zipstart pack DIR|ARCHIVE.zip --run PATH [--args TEXT] [-o FILE] [--stub FILE]\n"
         "                     [--product TEXT] [--company TEXT] [--description TEXT] [--copyright TEXT]\n"
         "                     [--version A.B.C.D] [--icon FILE.ico] [--progress TITLE]\n"
         "                     [--compress " +
         compressionNames() +
         "] [--level N]\n"
         "       zipstart inspect FILE.exe\n"
         "       zipstart --version | --help\n";
}

int printUsage(std::ostream& out) {
  out << usage();
  return kExitSuccess;
}

int dispatch(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, bool interactive) {
  const std::string command = arguments.empty() ? std::string() : arguments.front();
  const std::vector<std::string> rest(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
  if (isHelpOption(command)) return printUsage(out);
  if (command == "--version" && rest.empty()) {
    out << ZIPSTART_BUILD_IDENTITY << "\n";
    return kExitSuccess;
  }
  if (command == "pack") {
    const PackOptions options = parsePackOptions(rest);
    if (options.helpAsked) return printUsage(out);
    pack(options, err, interactive);
    return kExitSuccess;
  }
  if (command == "inspect" && rest.size() == 1)
    return isHelpOption(rest.front()) ? printUsage(out) : inspect(rest.front(), out);
  err << usage();
  return kExitBadInput;
}

}  // namespace

int runTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, bool interactive) {
  try {
    return dispatch(arguments, out, err, interactive);
  } catch (const UsageError& error) {
    err << "zipstart: " << error.what() << "\n" << usage();
    return error.exitCode();
  } catch (const ToolError& error) {
    err << "zipstart: " << error.what() << "\n";
    return error.exitCode();
  } catch (const std::exception& error) {
    err << "zipstart: " << error.what() << "\n";
    return kExitBadInput;
  }
}

}  // namespace zipstart
