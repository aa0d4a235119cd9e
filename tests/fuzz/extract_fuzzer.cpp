// libFuzzer target: the launcher's run on arbitrary archive bytes, through the same run sequence
// as the product (the archive check, a fresh working folder, the free-space check, extraction on
// its threads, the target lookup, removal), with the host's seam.
// Refusals are the expected outcome; a crash, a sanitizer report, a leak or a hang is a finding.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "host_system.h"
#include "launcher/run/run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const zipstart::Payload payload{
      {reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size)}, "setup.exe", "", ""};
  HostSystem system(payload);
  zipstart::RunLog log(system);
  try {
    zipstart::runPayload(system, payload, log);
  } catch (const std::exception&) {
    // A refusal: the launcher's run ends with exit code 1 here, its folder removed.
  }
  return 0;
}
