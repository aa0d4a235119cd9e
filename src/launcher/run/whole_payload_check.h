// The check mode: everything about the payload that can be known without writing a file.
#pragma once

#include "launcher/run/payload.h"
#include "launcher/run/run_log.h"

namespace zipstart {

// Checks the archive as a run does before it writes anything, the target as `zipstart pack` does
// (a file the archive lists, of a kind the launcher starts), then every entry's data, inflated and
// compared with its size and CRC as the extraction would. Each step goes to `log`. Throws
// DamagedPayload naming the entry or the target and why; writes nothing.
void checkWholePayload(const Payload& payload, RunLog& log);

}  // namespace zipstart
