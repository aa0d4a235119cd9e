/*
 * Checks the structure first, since both the target's check and the data check work from it.
 */
#include "launcher/run/whole_payload_check.h"

#include "launcher/extraction/archive_check.h"
#include "launcher/extraction/data_check.h"
#include "launcher/run/run_steps.h"
#include "launcher/target/listed_target.h"

namespace zipstart {

void checkWholePayload(const Payload& payload, RunLog& log) {
  log.beginStep(run_step::kCheckingArchive);
  const ZipStructure structure = checkArchive(payload.archive.data, payload.archive.size);
  requireListedTarget(structure, payload.target);
  // Left open on return: runMode ends it with endStep, which logs its duration.
  log.beginStep(run_step::kCheckingData);
  checkArchiveData(payload.archive, structure);
}

}  // namespace zipstart
