#include "launcher/command_line/launcher_command.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "launcher/command_line/launcher_switches.h"
#include "launcher/command_line/windows_arguments.h"
#include "launcher/names/report_text.h"

namespace zipstart {

namespace {

wchar_t lowerCaseAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool startsWithPrefix(const std::wstring& value) {
  const std::wstring prefix = kSwitchPrefix;
  if (value.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), value.begin(),
                    [](wchar_t expected, wchar_t given) { return expected == lowerCaseAscii(given); });
}

// Reads the switches one at a time into `command`, keeping the first refusal.
class SwitchReader {
 public:
  explicit SwitchReader(LauncherCommand& command) : command_(command) {}

  void read(const std::wstring& argument) {
    const std::size_t nameBegin = std::wstring(kSwitchPrefix).size();
    const std::size_t equals = argument.find(L'=', nameBegin);
    std::wstring name =
        argument.substr(nameBegin, equals == std::wstring::npos ? std::wstring::npos : equals - nameBegin);
    std::transform(name.begin(), name.end(), name.begin(), lowerCaseAscii);
    const auto known = std::find_if(std::begin(kLauncherSwitches), std::end(kLauncherSwitches),
                                    [&name](const LauncherSwitch& candidate) { return name == candidate.name; });
    if (known == std::end(kLauncherSwitches)) return refuse("unknown switch " + quotedCommandText(argument));
    if (!seen_.insert(known->id).second) return refuse("the switch " + quotedCommandText(argument) + " is given twice");
    const std::wstring value = equals == std::wstring::npos ? std::wstring() : argument.substr(equals + 1);
    if (known->takesValue && value.empty())
      return refuse("the switch " + quotedCommandText(argument) +
                    " needs a value: " + utf8Of(switchSpelling(*known, L"...")));
    if (!known->takesValue && equals != std::wstring::npos)
      return refuse("the switch " + quotedCommandText(argument) + " takes no value");
    apply(known->id, value);
  }

  // Refuses what cannot go together, once every switch is read.
  void finish() {
    const std::size_t modes =
        seen_.count(SwitchId::kExtract) + seen_.count(SwitchId::kCheck) + seen_.count(SwitchId::kHelp);
    if (modes > 1) return refuse("extract, check and help are switches of their own: give one of them");
    if (modes == 1 && seen_.count(SwitchId::kTemp))
      return refuse("the switch temp applies to a run, not to extract, check or help");
  }

 private:
  void apply(SwitchId id, const std::wstring& value) {
    switch (id) {
      case SwitchId::kExtract:
        command_.mode = LauncherMode::kExtract;
        command_.extractFolder = value;
        break;
      case SwitchId::kCheck:
        command_.mode = LauncherMode::kCheck;
        break;
      case SwitchId::kLog:
        command_.logFile = value;
        break;
      case SwitchId::kTemp:
        command_.workBase = value;
        break;
      case SwitchId::kHelp:
        command_.mode = LauncherMode::kHelp;
        break;
    }
  }

  void refuse(const std::string& reason) {
    if (command_.refusal.empty()) command_.refusal = reason;
  }

  LauncherCommand& command_;
  std::set<SwitchId> seen_;
};

}  // namespace

LauncherCommand readLauncherCommand(const std::wstring& commandLine) {
  LauncherCommand command;
  const std::wstring text = commandLine.substr(argumentsBegin(commandLine));
  SwitchReader switches(command);
  for (const ArgumentSpan& argument : splitArguments(text)) {
    if (startsWithPrefix(argument.value))
      switches.read(argument.value);
    else
      command.passedOn += text.substr(argument.begin, argument.end - argument.begin);
  }
  switches.finish();
  // A refused command line runs nothing, whatever mode it named; the log stays, to say why.
  if (!command.refusal.empty()) command.mode = LauncherMode::kRun;
  return command;
}

}  // namespace zipstart
