// Starts a launcher with extra environment variables set on the Windows side (Wine hands Windows
// programs its own TEMP and TMP, not the Unix ones) and prints its full exit code.
// usage: run-launcher.exe LAUNCHER.exe [NAME=VALUE ...] [-- ARGUMENT ...]
// The arguments after "--", joined by spaces, are the launcher's command line after its path.
#include <cstdio>
#include <exception>

#include "harness/harness.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: run-launcher.exe LAUNCHER.exe [NAME=VALUE ...] [-- ARGUMENT ...]\n", stderr);
    return 2;
  }
  harness::Environment environment;
  std::wstring arguments;
  for (int i = 2; i < argc; ++i) {
    const std::wstring assignment = argv[i];
    if (assignment == L"--") {
      for (++i; i < argc; ++i) arguments += (arguments.empty() ? L"" : L" ") + std::wstring(argv[i]);
      break;
    }
    const auto equals = assignment.find(L'=');
    environment[assignment.substr(0, equals)] = equals == std::wstring::npos ? L"" : assignment.substr(equals + 1);
  }
  try {
    std::printf("%lu\n", static_cast<unsigned long>(harness::runAndWait(argv[1], arguments, environment)));
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "run-launcher: %s\n", error.what());
    return 2;
  }
}
