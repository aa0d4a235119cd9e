#include "launcher/run.h"

#include <boost/locale/generator.hpp>
#include <string>

#include "launcher/archive_check.h"
#include "launcher/cleanup_guard.h"
#include "launcher/extraction.h"
#include "launcher/free_space.h"
#include "launcher/process_locale.h"
#include "launcher/target.h"
#include "launcher/target_kind.h"
#include "launcher/work_dir.h"
#include "launcher/zip/damaged_payload.h"

namespace zipstart {

std::uint32_t runPayload(System& system, const Payload& payload) {
  // Nothing is created for an archive that is damaged or would not be written as it is listed.
  const ZipStructure structure = checkArchive(payload.archive.data, payload.archive.size);
  const std::string notStartable = whyNotStartable(payload.target);
  if (!notStartable.empty()) throw DamagedPayload("the target \"" + payload.target + "\" " + notStartable);
  const TargetKind& kind = *findTargetKind(payload.target);

  const boost::filesystem::path workDir = createWorkDir(system);
  const CleanupGuard removeWorkDirOnExit([&workDir] { removeWorkDir(workDir); });

  requireFreeSpace(workDir, structure.unpackedTotal);
  ArchiveExtraction extraction(payload.archive, structure, workDir);
  extraction.extractAll();

  if (!findTarget(workDir, payload.target))
    throw DamagedPayload("the target \"" + payload.target + "\" is not in the extracted tree");
  StartCommand command =
      startCommand(kind, system.systemDirectory().wstring(), workDir.wstring(), payload.target, payload.arguments);
  return system.runAndWait(command, workDir);
}

std::uint32_t runLauncher(System& system) {
  try {
    boost::locale::generator generator;
    setUpProcessLocale(generator);
    return runPayload(system, loadPayload(system));
  } catch (...) {
    // Every failure, whatever its type, ends the run the same way: nothing of it may escape.
    return kExitFailure;
  }
}

}  // namespace zipstart
