/*
 * Turns the arguments of the pack command into PackOptions, or throws on the first problem. A
 * table maps each option that takes a value to a function that stores it; parsePackOptions walks
 * the arguments once, uses the table for options and takes the remaining word as the payload.
 * Checks for required options, and those that depend on more than one option, follow the loop, as
 * does the default output name.
 */
#include "tool/pack_options.h"

#include <algorithm>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/operations.hpp>
#include <functional>
#include <map>

#include "launcher/names/utf8.h"
#include "tool/tool_error.h"

namespace zipstart {

namespace {

using Setter = std::function<void(PackOptions&, const std::string&)>;

// Called by the --elevation setter, so a wrong name is reported during the walk, ahead of a
// missing payload.
ExecutionLevel executionLevel(const std::string& name) {
  const std::optional<ExecutionLevel> level = executionLevelNamed(name);
  if (!level) throw ToolError("--elevation must be one of " + executionLevelNames(", ") + ", not \"" + name + "\"");
  return *level;
}

// Built once, on first use. Setters overwrite, so the last of two equal options wins. --level
// stays text because its range depends on the method, and --compress may come after it. --compress
// keeps the address of what compressionNamed returns, so that object has to outlive the options.
const std::map<std::string, Setter>& valueOptions() {
  static const std::map<std::string, Setter> options = {
      {"--run", [](PackOptions& o, const std::string& v) { o.target = v; }},
      {"--args", [](PackOptions& o, const std::string& v) { o.arguments = v; }},
      {"-o", [](PackOptions& o, const std::string& v) { o.output = v; }},
      {"--stub", [](PackOptions& o, const std::string& v) { o.stub = boost::filesystem::path(v); }},
      {"--product", [](PackOptions& o, const std::string& v) { o.version.product = v; }},
      {"--company", [](PackOptions& o, const std::string& v) { o.version.company = v; }},
      {"--description", [](PackOptions& o, const std::string& v) { o.version.description = v; }},
      {"--copyright", [](PackOptions& o, const std::string& v) { o.version.copyright = v; }},
      {"--version", [](PackOptions& o, const std::string& v) { o.version.version = v; }},
      {"--icon", [](PackOptions& o, const std::string& v) { o.icon = boost::filesystem::path(v); }},
      {"--progress", [](PackOptions& o, const std::string& v) { o.progressTitle = v; }},
      {"--elevation", [](PackOptions& o, const std::string& v) { o.elevation = executionLevel(v); }},
      {"--compress", [](PackOptions& o, const std::string& v) { o.compression.method = &compressionNamed(v); }},
      {"--level", [](PackOptions& o, const std::string& v) { o.level = v; }},
  };
  return options;
}

void requireUtf8(const std::string& text, const std::string& what) {
  if (!isWellFormedUtf8(text)) throw ToolError(what + " is not valid UTF-8");
}

// A window title is one line of visible text: a control character would show as a box or break it.
void requireWindowTitle(const std::string& title) {
  const bool control =
      std::any_of(title.begin(), title.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
  if (title.empty() || control) throw ToolError("--progress needs a title of one line without control characters");
}

// "MyApp/", "MyApp/." or "MyApp.zip" gives "MyApp-Setup.exe" in the current directory, and "."
// the current directory's name. Only ".zip" is dropped: a folder "MyApp-1.2" keeps its dot.
boost::filesystem::path defaultOutput(const boost::filesystem::path& payload) {
  // The absolute form is needed for ".", which has no folder name of its own to offer.
  boost::filesystem::path named = boost::filesystem::absolute(payload).lexically_normal();
  if (named.filename() == ".") named = named.parent_path();
  boost::filesystem::path name = named.filename();
  if (boost::algorithm::iequals(name.extension().string(), ".zip")) name = name.stem();
  return name.string() + "-Setup.exe";
}

}  // namespace

bool isHelpOption(const std::string& argument) { return argument == "--help" || argument == "-h"; }

std::vector<unsigned> parseVersionNumbers(const std::string& text) {
  // Starting with one empty part gives one part more than there are dots, so "1.2.3." has four,
  // the last of them empty and refused.
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == '.')
      parts.emplace_back();
    else
      parts.back().push_back(c);
  }
  std::vector<unsigned> numbers;
  for (const std::string& part : parts) {
    // At most five digits keep stoul from overflowing; 65535 passes, while 70000 ends the loop
    // below.
    const bool digits = !part.empty() && part.size() <= 5 && part.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoul(part) > 0xFFFF) break;
    numbers.push_back(static_cast<unsigned>(std::stoul(part)));
  }
  // The parts are counted as well, since "1.2.3.4.x" stops after four good numbers.
  if (parts.size() != 4 || numbers.size() != 4)
    throw ToolError("--version must be four numbers 0-65535 such as 1.2.0.7, not \"" + text + "\"");
  return numbers;
}

PackOptions parsePackOptions(const std::vector<std::string>& arguments) {
  PackOptions options;
  bool haveTarget = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Help ends the walk before the checks for a payload and --run, but a mistake in an earlier
    // argument has already been thrown.
    if (isHelpOption(argument)) {
      options.helpAsked = true;
      return options;
    }
    const auto option = valueOptions().find(argument);
    if (option != valueOptions().end()) {
      if (i + 1 == arguments.size()) throw UsageError(argument + " needs a value");
      requireUtf8(arguments[i + 1], "the value of " + argument);
      // The value is taken as it stands and skipped by ++i, so "--args --help" stores "--help" as
      // the program's arguments and does not ask for the usage.
      option->second(options, arguments[++i]);
      // Records that --run was given, even with an empty value.
      haveTarget = haveTarget || argument == "--run";
      options.compressionGiven = options.compressionGiven || argument == "--compress" || argument == "--level";
    } else if (argument.size() > 1 && argument[0] == '-') {
      throw UsageError("unknown option " + argument);
    } else if (!options.payload.empty()) {
      throw ToolError("only one payload folder or archive can be packed, not also " + argument);
    } else {
      options.payload = argument;
    }
  }
  if (options.payload.empty()) throw ToolError("no payload folder or archive given");
  if (!haveTarget) throw ToolError("--run PATH is required: the program inside the payload to start");
  // Called only for its exception, so that a bad version is reported before packing starts;
  // applyVersionFields parses the text again.
  if (options.version.version) parseVersionNumbers(*options.version.version);
  if (options.progressTitle) requireWindowTitle(*options.progressTitle);
  // Both options are final only after the loop, so the level is resolved against the method here.
  options.compression = chooseCompression(*options.compression.method, options.level);
  if (options.output.empty()) options.output = defaultOutput(options.payload);
  return options;
}

}  // namespace zipstart
