#include "launcher/target/target_kind.h"

#include <algorithm>
#include <iterator>

namespace zipstart {

namespace {

constexpr TargetKind kTargetKinds[] = {
    {".exe", StartWay::kDirect, nullptr, nullptr},
    {".com", StartWay::kDirect, nullptr, nullptr},
    // /d: no AutoRun commands from the registry run before the script.
    {".bat", StartWay::kCommandInterpreter, "cmd.exe", "/d /c"},
    {".cmd", StartWay::kCommandInterpreter, "cmd.exe", "/d /c"},
    {".msi", StartWay::kWindowsInstaller, "msiexec.exe", "/i"},
    {".msp", StartWay::kWindowsInstaller, "msiexec.exe", "/p"},
};

// cmd.exe expands %NAME% on its command line, and !NAME! where delayed expansion is switched on
// for the machine; no quoting stops either, so a script whose name holds one cannot be named safely.
constexpr const char* kExpandedByTheInterpreter = "%!";

std::string lowerCaseAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return text;
}

std::string extensionOf(const std::string& target) {
  const std::size_t dot = target.find_last_of('.');
  const std::size_t separator = target.find_last_of("/\\");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return {};
  return lowerCaseAscii(target.substr(dot));
}

std::string knownExtensions() {
  std::string list;
  for (const TargetKind& kind : kTargetKinds) list += (list.empty() ? "" : ", ") + std::string(kind.extension);
  return list;
}

}  // namespace

const TargetKind* findTargetKind(const std::string& target) {
  const std::string extension = extensionOf(target);
  const auto found = std::find_if(std::begin(kTargetKinds), std::end(kTargetKinds),
                                  [&extension](const TargetKind& kind) { return extension == kind.extension; });
  return found == std::end(kTargetKinds) ? nullptr : found;
}

std::string whyNotStartable(const std::string& target) {
  const TargetKind* kind = findTargetKind(target);
  if (kind == nullptr) return "is not a kind of program the launcher can start (" + knownExtensions() + ")";
  if (kind->way == StartWay::kCommandInterpreter &&
      target.find_first_of(kExpandedByTheInterpreter) != std::string::npos)
    return "is a script whose name holds % or !, which the command interpreter would expand";
  return {};
}

}  // namespace zipstart
