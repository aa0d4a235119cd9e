// The image's load configuration: what the Windows loader reads before it resolves the imports.
#include <windows.h>

namespace {

constexpr IMAGE_LOAD_CONFIG_DIRECTORY loadConfiguration() {
  IMAGE_LOAD_CONFIG_DIRECTORY configuration{};
  configuration.Size = sizeof configuration;
  // The dependent-load flags (the headers still call the field Reserved1): Windows 10 1607 and
  // later resolve the image's static imports from System32 alone, so that no DLL planted beside
  // the launcher is loaded before wWinMain restricts the search for everything else. Older
  // systems ignore the field; there only the KnownDLLs keep the imports safe.
  configuration.Reserved1 = LOAD_LIBRARY_SEARCH_SYSTEM32;
  return configuration;
}

}  // namespace

// Found by its name, the one linkers that support a load configuration look for. Debian 12's ld
// (binutils 2.40) does not, so cmake/image.cmake points the image's load-configuration
// directory at it after linking.
extern "C" __attribute__((used)) const IMAGE_LOAD_CONFIG_DIRECTORY _load_config_used = loadConfiguration();
