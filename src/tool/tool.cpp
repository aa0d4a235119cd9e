#include "tool/tool.h"

#include <string>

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
         "                     [--compress " +
         compressionNames() +
         "] [--level N] [--elevation LEVEL]\n"
         "                     [--product TEXT] [--company TEXT] [--description TEXT] [--copyright TEXT]\n"
         "                     [--version A.B.C.D] [--icon FILE.ico] [--progress TITLE]\n"
         "       zipstart inspect FILE.exe\n"
         "       zipstart --version | --help\n";
}

// What --help adds to the usage: one line per command and option.
std::string helpText() {
  return usage() +
         "\n"
         "commands:\n"
         "  pack                makes a setup: the launcher with the payload, its target and arguments\n"
         "  inspect             shows what a setup holds and whether the launcher would start its target\n"
         "  --version           prints this tool's version and the libraries it was built with\n"
         "  --help, -h          prints this help (also after pack or inspect)\n"
         "\n"
         "pack:\n"
         "  DIR|ARCHIVE.zip     the payload: a folder, zipped the same way on every machine, or an archive\n"
         "                      used byte for byte\n"
         "  --run PATH          the program to start, relative to the payload's root (.exe .com .bat .cmd\n"
         "                      .msi .msp)\n"
         "  --args TEXT         command-line text for that program, exactly as given (default: none)\n"
         "  -o FILE             the setup to write (default: <payload name>-Setup.exe in this folder)\n"
         "  --stub FILE         the launcher image to start from (default: launcher.exe of this install)\n"
         "  --compress METHOD   how a folder is compressed: deflate (an entry per file, any ZIP reader),\n"
         "                      zstd (an entry per file, zstd-aware readers), solid (one zstd stream,\n"
         "                      smallest, the launcher only) (default: " +
         defaultCompression().name +
         ")\n"
         "  --level N           the method's level: " +
         compressionLevels() +
         "\n"
         "  --elevation LEVEL   " +
         executionLevelNames(", ") +
         " in every manifest\n"
         "                      (default: the launcher's, which differ by the user's language)\n"
         "  --product TEXT      the version block's ProductName\n"
         "  --company TEXT      the version block's CompanyName\n"
         "  --description TEXT  the version block's FileDescription, shown in the elevation prompt\n"
         "  --copyright TEXT    the version block's LegalCopyright\n"
         "  --version A.B.C.D   the file and product version, fixed part and strings\n"
         "  --icon FILE.ico     the icon, in place of the launcher's\n"
         "  --progress TITLE    a progress window with this title while a long extraction runs\n"
         "                      (default: no window)\n";
}

int printHelp(std::ostream& out) {
  out << helpText();
  return kExitSuccess;
}

int dispatch(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, bool interactive) {
  const std::string command = arguments.empty() ? std::string() : arguments.front();
  const std::vector<std::string> rest(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
  if (isHelpOption(command)) return printHelp(out);
  if (command == "--version" && rest.empty()) {
    out << ZIPSTART_BUILD_IDENTITY << "\n";
    return kExitSuccess;
  }
  if (command == "pack") {
    const PackOptions options = parsePackOptions(rest);
    if (options.helpAsked) return printHelp(out);
    pack(options, err, interactive);
    return kExitSuccess;
  }
  if (command == "inspect" && rest.size() == 1)
    return isHelpOption(rest.front()) ? printHelp(out) : inspect(rest.front(), out);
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
