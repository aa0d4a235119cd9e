#include "launcher/target/target.h"

#include <algorithm>
#include <boost/filesystem/operations.hpp>

#include "launcher/names/entry_path.h"
#include "launcher/names/path_forms.h"
#include "launcher/names/report_text.h"

namespace zipstart {

namespace fs = boost::filesystem;

namespace {

std::wstring quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring pathIn(const std::wstring& folder, const std::wstring& name) {
  return name.empty() || !isSeparator(name.front()) ? folder + L"\\" + name : folder + name;
}

// `name` as a path that only the current directory can resolve: ".\sub\setup.cmd".
std::wstring relativeToCurrentDirectory(std::wstring name) {
  std::replace(name.begin(), name.end(), L'/', L'\\');
  name.erase(0, name.find_first_not_of(L'\\'));
  return L".\\" + name;
}

// Where the target lies: as spelled, below the working directory's plain form, while that fits a
// plain path; past that, in the only form Windows takes whole, whose separators must be '\' and
// which has no "." to skip.
std::wstring targetPathIn(const std::wstring& workDir, const std::string& target) {
  const std::wstring spelled = pathIn(plainPath(workDir), utf16Of(target));
  if (spelled.size() <= kPlainPathLimit) return spelled;
  std::wstring path = workDir;
  for (const std::string& component : entryPathComponents(target)) path += L"\\" + utf16Of(component);
  return path;
}

// The working directory as a current directory: plain wherever it can be.
std::wstring currentDirectoryOf(const std::wstring& workDir) {
  const std::wstring plain = plainPath(workDir);
  return plain.size() <= kCurrentDirectoryLimit ? plain : workDir;
}

// The packed arguments (a space even when none of their bytes convert), then what the launcher's
// command line passes on.
std::wstring withArguments(const std::wstring& commandLine, const std::string& arguments,
                           const std::wstring& passedOn) {
  const std::wstring packed = arguments.empty() ? commandLine : commandLine + L" " + utf16Of(arguments);
  return passedOn.empty() ? packed : packed + L" " + passedOn;
}

}  // namespace

std::optional<fs::path> findTarget(const fs::path& workDir, const std::string& name) {
  fs::path targetPath = workDir / entryPath(name);
  if (fs::status(targetPath).type() == fs::file_not_found) return std::nullopt;
  return targetPath;
}

StartCommand startCommand(const TargetKind& kind, const std::wstring& systemDir, const std::wstring& workDir,
                          const std::string& target, const std::string& arguments, const std::wstring& passedOn) {
  const std::wstring currentDirectory = currentDirectoryOf(workDir);
  if (kind.way == StartWay::kDirect) {
    const std::wstring targetPath = targetPathIn(workDir, target);
    return {targetPath, withArguments(quoted(targetPath), arguments, passedOn), currentDirectory};
  }
  const std::wstring program = pathIn(systemDir, utf16Of(kind.program));
  const std::wstring head = quoted(program) + L" " + utf16Of(kind.options) + L" ";
  const std::string readArguments = arguments.substr(0, arguments.find('\0'));
  if (kind.way == StartWay::kCommandInterpreter)
    return {program,
            head + quoted(withArguments(quoted(relativeToCurrentDirectory(utf16Of(target))), readArguments, passedOn)),
            currentDirectory};
  return {program, withArguments(head + quoted(targetPathIn(workDir, target)), readArguments, passedOn),
          currentDirectory};
}

}  // namespace zipstart
