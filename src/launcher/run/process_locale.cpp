/*
 * Derives a UTF-8 locale name from the environment and makes the generated locale the process's
 * own.
 */
#include "launcher/run/process_locale.h"

#include <boost/filesystem/path.hpp>
#include <cstdlib>
#include <locale>

namespace zipstart {

std::string localeNameFromEnvironment(const EnvironmentReader& getVariable) {
  for (const char* variable : {"LC_CTYPE", "LC_ALL", "LANG"}) {
    const char* value = getVariable(variable);
    if (value == nullptr || *value == '\0') continue;
    std::string name = value;
    // "de_DE.ISO-8859-1" becomes "de_DE.UTF-8"; "C" has no dot, is kept whole and becomes
    // "C.UTF-8".
    return name.substr(0, name.find('.')) + ".UTF-8";
  }
  return {};
}

void setUpProcessLocale(boost::locale::generator& generator) {
  const std::string name = localeNameFromEnvironment([](const char* variable) { return std::getenv(variable); });
  std::locale::global(generator(name));
  // std::locale() copies the global locale, so this must follow the line above.
  boost::filesystem::path::imbue(std::locale());
}

}  // namespace zipstart
