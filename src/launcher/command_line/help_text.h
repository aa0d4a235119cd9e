// The help the launcher shows for /zipstart:help, in the user's language where it has it.
#pragma once

#include <iterator>
#include <string>

#include "launcher/command_line/launcher_switches.h"

namespace zipstart {

// What one switch does, in one language.
struct SwitchHelp {
  SwitchId id;
  const wchar_t* valueName;  // "FOLDER"; null for a switch that takes none
  const wchar_t* meaning;
};

struct HelpWords {
  const wchar_t* language;  // ISO 639-1, lower case: "en"
  const wchar_t* title;
  const wchar_t* intro;
  SwitchHelp switches[std::size(kLauncherSwitches)];
  const wchar_t* outro;
};

// The words for `language` (ISO 639-1, "de"); English for a language the launcher has no words
// for. The same languages as the progress window's.
const HelpWords& helpWords(const std::wstring& language);

// The help's whole text: the intro, each switch as spelled with what it does, the outro.
std::wstring helpText(const HelpWords& words);

// "/zipstart:extract=FOLDER": the switch of `help` as spelled, with its value's name.
std::wstring spelledSwitch(const SwitchHelp& help);

}  // namespace zipstart
