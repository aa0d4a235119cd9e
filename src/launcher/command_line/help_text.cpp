#include "launcher/command_line/help_text.h"

#include <algorithm>
#include <iterator>

namespace zipstart {

namespace {

// The first row is the fallback. German and English match the image's two manifests.
constexpr HelpWords kWords[] = {
    {L"en",
     L"Setup options",
     L"This setup takes these switches on its command line; everything else on it goes to the setup program, "
     L"after its own arguments.",
     {{SwitchId::kExtract, L"FOLDER",
       L"Extracts the setup's files into FOLDER (created if missing, otherwise it must be empty) and starts "
       L"nothing."},
      {SwitchId::kCheck, nullptr, L"Checks every file of the setup and writes nothing."},
      {SwitchId::kLog, L"FILE", L"Appends a log of what the setup does to FILE."},
      {SwitchId::kTemp, L"FOLDER", L"Works in FOLDER instead of the temporary folder."},
      {SwitchId::kHelp, nullptr, L"Shows this help."}},
     L"Exit code 0: done; 1: failed (the log says why). A folder with spaces goes in quotes: "
     L"/zipstart:extract=\"C:\\My Folder\"."},
    {L"de",
     L"Setup-Optionen",
     L"Dieses Setup versteht diese Schalter auf seiner Befehlszeile; alles andere darauf erh\u00e4lt das "
     L"Setup-Programm nach seinen eigenen Argumenten.",
     {{SwitchId::kExtract, L"ORDNER",
       L"Entpackt die Dateien des Setups in ORDNER (wird angelegt, falls er fehlt, sonst muss er leer sein) und "
       L"startet nichts."},
      {SwitchId::kCheck, nullptr, L"Pr\u00fcft jede Datei des Setups und schreibt nichts."},
      {SwitchId::kLog, L"DATEI", L"Schreibt ein Protokoll dessen, was das Setup tut, ans Ende von DATEI."},
      {SwitchId::kTemp, L"ORDNER", L"Arbeitet in ORDNER statt im tempor\u00e4ren Ordner."},
      {SwitchId::kHelp, nullptr, L"Zeigt diese Hilfe."}},
     L"Exitcode 0: erledigt; 1: fehlgeschlagen (das Protokoll sagt, warum). Ein Ordner mit Leerzeichen steht in "
     L"Anf\u00fchrungszeichen: /zipstart:extract=\"C:\\Mein Ordner\"."},
};

}  // namespace

const HelpWords& helpWords(const std::wstring& language) {
  const auto found = std::find_if(std::begin(kWords), std::end(kWords),
                                  [&](const HelpWords& words) { return language == words.language; });
  return found == std::end(kWords) ? kWords[0] : *found;
}

std::wstring spelledSwitch(const SwitchHelp& help) {
  const auto known = std::find_if(std::begin(kLauncherSwitches), std::end(kLauncherSwitches),
                                  [&help](const LauncherSwitch& candidate) { return candidate.id == help.id; });
  return switchSpelling(*known, help.valueName == nullptr ? L"" : help.valueName);
}

std::wstring helpText(const HelpWords& words) {
  std::wstring text = std::wstring(words.intro) + L"\n";
  for (const SwitchHelp& help : words.switches) text += L"\n" + spelledSwitch(help) + L"\n    " + help.meaning + L"\n";
  return text + L"\n" + words.outro;
}

}  // namespace zipstart
