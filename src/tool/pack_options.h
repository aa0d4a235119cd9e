// The command line of `zipstart pack`.
#pragma once

#include <boost/filesystem/path.hpp>
#include <optional>
#include <string>
#include <vector>

#include "pack/execution_level.h"
#include "tool/compression.h"

namespace zipstart {

// Replacements for the version block; an absent field keeps the stub's value.
struct VersionFields {
  std::optional<std::string> product;
  std::optional<std::string> company;
  std::optional<std::string> description;
  std::optional<std::string> copyright;
  std::optional<std::string> version;  // "A.B.C.D", each part 0..65535
};

struct PackOptions {
  boost::filesystem::path payload;  // a folder, or an existing .zip used byte for byte
  std::string target;               // UTF-8, relative to the payload's root
  std::optional<std::string> arguments;
  boost::filesystem::path output;
  std::optional<boost::filesystem::path> stub;  // default: the launcher beside the tool
  VersionFields version;
  std::optional<boost::filesystem::path> icon;
  std::optional<std::string> progressTitle;  // UTF-8, one line: the launcher shows a progress window
  std::optional<ExecutionLevel> elevation;  // written into every manifest; none keeps the stub's
  CompressionChoice compression{&defaultCompression(), defaultCompression().defaultLevel};  // for a folder
  std::optional<std::string> level;  // --level as given; compression.level holds its value
  bool compressionGiven = false;     // --compress or --level, which an archive cannot take
  bool helpAsked = false;            // --help or -h: nothing else was read
};

// Parses the arguments after "pack" (UTF-8); stops at --help or -h. Throws UsageError for an
// unknown option or a missing value, else ToolError naming the first problem: a missing payload,
// a second payload, a malformed --version, an --elevation that names no level, a --progress title
// that is empty or not one line, an unknown --compress method, a --level outside its method's
// range, or text that is not UTF-8.
PackOptions parsePackOptions(const std::vector<std::string>& arguments);

// True for the options that ask for the usage: --help and -h.
bool isHelpOption(const std::string& argument);

// The four numbers of "A.B.C.D"; throws ToolError for anything else.
std::vector<unsigned> parseVersionNumbers(const std::string& text);

}  // namespace zipstart
