#include "launcher/command_line/launcher_switches.h"

#include "launcher/command_line/launcher_command.h"

namespace zipstart {

std::wstring switchSpelling(const LauncherSwitch& launcherSwitch, const std::wstring& valueName) {
  const std::wstring spelling = kSwitchPrefix + std::wstring(launcherSwitch.name);
  return launcherSwitch.takesValue ? spelling + L"=" + valueName : spelling;
}

}  // namespace zipstart
