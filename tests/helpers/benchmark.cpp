// The Windows side of ./zipstart benchmark (scripts/benchmark/), run under Wine:
//   benchmark.exe time PROGRAM.exe TEMP_FOLDER [ARGUMENT...]
//     starts PROGRAM with the ARGUMENTs (each quoted; none may hold a quote or end in a
//     backslash) and TEMP and TMP set to TEMP_FOLDER, waits for it and prints one line:
//     "wall=<seconds> peak=<bytes> exit=<code>" (peak: its peak working set). Timing from here
//     leaves out the start of Wine itself. No CPU time: Wine reports none for another process.
//   benchmark.exe stamp LAUNCHER.exe ARCHIVE.zip TARGET OUT.exe
//     writes the archive and the target's name into a copy of the launcher with UpdateResource,
//     for a build that has no packer. The 32-bit build holds the archive and the new image in
//     memory at once: it fails on archives of a few hundred MiB, which need the packer.
// Exits 0 when it did its part (whatever the timed program's exit code), 1 on a failure, 2 on
// a wrong command line.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include <boost/filesystem/path.hpp>

#include "harness/harness.h"
#include "launcher/seam/resource_ids.h"

namespace fs = boost::filesystem;

namespace {

// How often the working set is read while the program runs: an ended process no longer reports
// its counters everywhere.
constexpr DWORD kSampleMilliseconds = 20;

void timeRun(const fs::path& program, const fs::path& temp, const std::wstring& arguments) {
  LARGE_INTEGER start, end, frequency;
  QueryPerformanceCounter(&start);
  HANDLE process = harness::start(program, arguments, {{L"TEMP", temp.wstring()}, {L"TMP", temp.wstring()}});
  SIZE_T peak = 0;
  do {
    PROCESS_MEMORY_COUNTERS counters = {};
    if (GetProcessMemoryInfo(process, &counters, sizeof counters)) peak = std::max(peak, counters.PeakWorkingSetSize);
  } while (WaitForSingleObject(process, kSampleMilliseconds) == WAIT_TIMEOUT);
  QueryPerformanceCounter(&end);
  QueryPerformanceFrequency(&frequency);
  const std::uint32_t exitCode = harness::waitForExit(process);
  std::printf("wall=%.6f peak=%llu exit=%u\n",
              static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart),
              static_cast<unsigned long long>(peak), static_cast<unsigned>(exitCode));
}

void stamp(const fs::path& launcher, const fs::path& archive, const std::string& target, const fs::path& out) {
  harness::stampLauncher(launcher, out,
                         {{IDR_ARCHIVE, harness::readFile(archive)}, {IDR_TARGET, target}, {IDR_ARGUMENTS, {'\0'}}});
}

std::string narrow(const wchar_t* text) { return fs::path(text).string(); }

std::wstring quotedArguments(int count, wchar_t** arguments) {
  std::wstring line;
  for (int i = 0; i < count; ++i) line += (i ? L" \"" : L"\"") + std::wstring(arguments[i]) + L"\"";
  return line;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  try {
    if (command == L"time" && argc >= 4) {
      timeRun(argv[2], argv[3], quotedArguments(argc - 4, argv + 4));
    } else if (command == L"stamp" && argc == 6) {
      stamp(argv[2], argv[3], narrow(argv[4]), argv[5]);
    } else {
      std::fputs(
          "usage: benchmark.exe time PROGRAM.exe TEMP_FOLDER [ARGUMENT...]\n"
          "       benchmark.exe stamp LAUNCHER.exe ARCHIVE.zip TARGET OUT.exe\n",
          stderr);
      return 2;
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "benchmark: %s\n", error.what());
    return 1;
  }
}
