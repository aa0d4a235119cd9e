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
  // Windows reads a file name up to its first NUL, and so does the packer's check.
  const std::string target = payload.target.substr(0, payload.target.find('\0'));
  const std::string notStartable = whyNotStartable(target);
  if (!notStartable.empty()) throw DamagedPayload("the target \"" + target + "\" " + notStartable);
  const TargetKind& kind = *findTargetKind(target);

  const boost::filesystem::path workDir = createWorkDir(system);
  const CleanupGuard removeWorkDirOnExit([&workDir] { removeWorkDir(workDir); });

  requireFreeSpace(workDir, structure.unpackedTotal);
  extractArchive(payload.archive, structure, workDir);

  if (!findTarget(workDir, target)) throw DamagedPayload("the target \"" + target + "\" is not in the extracted tree");
  StartCommand command =
      startCommand(kind, system.systemDirectory().wstring(), workDir.wstring(), target, payload.arguments);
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
