/*
 * Splits the work at the first write: checkBeforeWriting judges the payload without touching the
 * disk, and its result then drives extractIntoFolder. The unpacked total found by the archive
 * check serves twice, as the space to require and as the total of the progress.
 */
#include "launcher/run/payload_steps.h"

#include <optional>

#include "launcher/extraction/archive_check.h"
#include "launcher/extraction/extraction.h"
#include "launcher/extraction/free_space.h"
#include "launcher/names/report_text.h"
#include "launcher/run/delayed_progress_window.h"
#include "launcher/run/run_steps.h"
#include "launcher/target/target.h"
#include "launcher/zip/damaged_payload.h"

namespace zipstart {

CheckedPayload checkBeforeWriting(const Payload& payload) {
  ZipStructure structure = checkArchive(payload.archive.data, payload.archive.size);
  // Windows reads a file name up to its first NUL, and so does the packer's check.
  std::string target = payload.target.substr(0, payload.target.find('\0'));
  // An empty answer means startable; otherwise it completes the error's sentence. runPayload
  // dereferences `kind` without a test, so every target accepted here must have one.
  const std::string notStartable = whyNotStartable(target);
  if (!notStartable.empty()) throw DamagedPayload("the target \"" + target + "\" " + notStartable);
  const TargetKind* kind = findTargetKind(target);
  return {std::move(structure), std::move(target), kind};
}

namespace {

void extractShowingProgress(System& system, RunLog& log, const Payload& payload, const ZipStructure& structure,
                            HeldDirectory& root, const boost::filesystem::path& folder) {
  ExtractionProgress progress(structure.unpackedTotal);
  // Declared after `progress`, which it refers to, so that it is destroyed first, also when the
  // extraction throws.
  std::optional<DelayedProgressWindow> window;
  if (!payload.progressTitle.empty()) window.emplace(system, log, utf16Of(payload.progressTitle), progress);
  extractArchive(payload.archive, structure, root, folder, progress);
}

}  // namespace

void extractIntoFolder(System& system, RunLog& log, const Payload& payload, const CheckedPayload& checked,
                       HeldDirectory& root, const boost::filesystem::path& folder) {
  log.beginStep(run_step::kCheckingFreeSpace);
  requireFreeSpace(folder, checked.structure.unpackedTotal);
  log.beginStep(run_step::kExtracting);
  extractShowingProgress(system, log, payload, checked.structure, root, folder);
  // Begun before the lookup, so that a missing target is logged against this step and not against
  // the extraction.
  log.beginStep(run_step::kFindingTarget);
  if (!findTarget(folder, checked.target))
    throw DamagedPayload("the target \"" + checked.target + "\" is not in the extracted tree");
}

}  // namespace zipstart
