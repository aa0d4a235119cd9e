#include "launcher/run/payload_steps.h"

#include <optional>

#include "launcher/extraction/archive_check.h"
#include "launcher/extraction/extraction.h"
#include "launcher/names/report_text.h"
#include "launcher/run/delayed_progress_window.h"
#include "launcher/target/target.h"
#include "launcher/zip/damaged_payload.h"

namespace zipstart {

CheckedPayload checkBeforeWriting(const Payload& payload) {
  ZipStructure structure = checkArchive(payload.archive.data, payload.archive.size);
  // Windows reads a file name up to its first NUL, and so does the packer's check.
  std::string target = payload.target.substr(0, payload.target.find('\0'));
  const std::string notStartable = whyNotStartable(target);
  if (!notStartable.empty()) throw DamagedPayload("the target \"" + target + "\" " + notStartable);
  const TargetKind* kind = findTargetKind(target);
  return {std::move(structure), std::move(target), kind};
}

void extractShowingProgress(System& system, RunLog& log, const Payload& payload, const ZipStructure& structure,
                            const boost::filesystem::path& folder) {
  ExtractionProgress progress(structure.unpackedTotal);
  std::optional<DelayedProgressWindow> window;
  if (!payload.progressTitle.empty()) window.emplace(system, log, utf16Of(payload.progressTitle), progress);
  extractArchive(payload.archive, structure, folder, progress);
}

void requireTargetIn(const boost::filesystem::path& folder, const std::string& target) {
  if (!findTarget(folder, target)) throw DamagedPayload("the target \"" + target + "\" is not in the extracted tree");
}

}  // namespace zipstart
