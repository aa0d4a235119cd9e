// Helpers for end-to-end runs of real launcher images under Windows (or Wine).
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace harness {

namespace fs = boost::filesystem;

// One resource to write into a launcher image. `type` is a named type such as "BINARY", or
// null together with `numericType` for a standard type such as RT_RCDATA.
struct Resource {
  int id;
  std::string bytes;
  const char* type = "BINARY";
  WORD numericType = 0;
};

// Copies `source` to `destination` and adds `resources` to the copy (neutral language); with no
// resources, the copy is left exactly as the source.
void stampLauncher(const fs::path& source, const fs::path& destination, const std::vector<Resource>& resources);

using Environment = std::map<std::wstring, std::wstring>;

// Starts `program` with `arguments` and the current environment changed by `environment`
// (an empty value removes the variable). The caller owns the returned process handle.
HANDLE start(const fs::path& program, const std::wstring& arguments, const Environment& environment);

// Waits for `process`, closes its handle and returns its full 32-bit exit code.
std::uint32_t waitForExit(HANDLE process);

inline std::uint32_t runAndWait(const fs::path& program, const std::wstring& arguments,
                                const Environment& environment) {
  return waitForExit(start(program, arguments, environment));
}

// Every entry below `root`, relative, with '/' separators, directories ending in '/', sorted.
std::vector<std::string> listTree(const fs::path& root);

std::string readFile(const fs::path& file);

// `text` as UTF-8.
std::string utf8(const std::wstring& text);

// The path of a build product named by the test's command line ("--name=path").
fs::path buildProduct(const std::string& name);
void rememberBuildProducts(int argc, char** argv);
// A count named by the test's command line ("--name=N"), or `fallback` without one.
int countOption(const std::string& name, int fallback);

}  // namespace harness
