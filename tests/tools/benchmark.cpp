// Times the launcher on a large payload and prints the figures: wall time of whole runs
// (extraction, start of a trivial program, removal) and the launcher's peak working set.
// usage: benchmark.exe LAUNCHER.exe ARCHIVE.zip WORK_FOLDER RUNS
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "harness/harness.h"

namespace fs = boost::filesystem;

namespace {

double secondsSince(const LARGE_INTEGER& start) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void benchmark(const fs::path& launcher, const fs::path& archive, const fs::path& folder, int runs) {
  const std::string payload = harness::readFile(archive);
  const fs::path stamped = folder / "bench-launcher.exe";
  const fs::path temp = folder / "temp";
  fs::create_directories(temp);
  harness::stampLauncher(launcher, stamped, {{500, payload}, {501, "setup.exe"}, {502, std::string(1, '\0')}});
  std::printf("payload: %.1f MiB archive\n", payload.size() / 1048576.0);

  std::vector<double> seconds;
  SIZE_T peakWorkingSet = 0;
  for (int run = 0; run < runs; ++run) {
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    HANDLE process = harness::start(stamped, L"", {{L"TEMP", temp.wstring()}, {L"TMP", temp.wstring()}});
    // Sampled while it runs: an ended process no longer reports its counters everywhere.
    do {
      PROCESS_MEMORY_COUNTERS counters = {};
      if (GetProcessMemoryInfo(process, &counters, sizeof counters))
        peakWorkingSet = std::max(peakWorkingSet, counters.PeakWorkingSetSize);
    } while (WaitForSingleObject(process, 20) == WAIT_TIMEOUT);
    seconds.push_back(secondsSince(start));
    if (harness::waitForExit(process) != 0) throw std::runtime_error("the launcher failed on the benchmark payload");
  }
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  std::printf("runs: %d, fastest %.2f s, median %.2f s (%.0f MiB/s of archive)\n", runs, seconds.front(), median,
              payload.size() / 1048576.0 / median);
  std::printf("launcher peak working set: %.1f MiB\n", peakWorkingSet / 1048576.0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    std::fputs("usage: benchmark.exe LAUNCHER.exe ARCHIVE.zip WORK_FOLDER RUNS\n", stderr);
    return 2;
  }
  try {
    benchmark(argv[1], argv[2], argv[3], std::max(1, _wtoi(argv[4])));
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "benchmark: %s\n", error.what());
    return 1;
  }
}
