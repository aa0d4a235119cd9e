// The process locale: narrow text and file names are UTF-8 whatever the environment names.
#pragma once

#include <boost/locale/generator.hpp>
#include <functional>
#include <string>

namespace zipstart {

// Reads an environment variable; null when it is not set.
using EnvironmentReader = std::function<const char*(const char* name)>;

// The locale name to generate: the first of LC_CTYPE, LC_ALL and LANG that is set and not empty,
// cut at its first '.' and given ".UTF-8"; empty when none is set (the library's default).
std::string localeNameFromEnvironment(const EnvironmentReader& getVariable);

// Generates the locale named by the environment with `generator`, installs it as the global
// locale and as the path library's conversion locale. Throws only when resources run out.
void setUpProcessLocale(boost::locale::generator& generator);

}  // namespace zipstart
