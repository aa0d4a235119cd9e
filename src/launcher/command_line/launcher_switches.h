// The launcher's own switches: one table for reading them and for every text that lists them.
#pragma once

#include <string>

namespace zipstart {

enum class SwitchId { kExtract, kCheck, kLog, kTemp, kHelp };

struct LauncherSwitch {
  SwitchId id;
  const wchar_t* name;  // after the prefix, lower case
  bool takesValue;      // written /zipstart:name=VALUE
};

// Every switch, in the order the help lists them.
inline constexpr LauncherSwitch kLauncherSwitches[] = {
    {SwitchId::kExtract, L"extract", true}, {SwitchId::kCheck, L"check", false}, {SwitchId::kLog, L"log", true},
    {SwitchId::kTemp, L"temp", true},       {SwitchId::kHelp, L"help", false},
};

// "/zipstart:extract=FOLDER" for a switch that takes a value (named `valueName`), "/zipstart:check"
// for one that takes none.
std::wstring switchSpelling(const LauncherSwitch& launcherSwitch, const std::wstring& valueName);

}  // namespace zipstart
