#include "run.h"

#include <boost/locale/generator.hpp>
#include <optional>
#include <string>

#include "archive_check.h"
#include "cleanup_guard.h"
#include "extraction.h"
#include "free_space.h"
#include "launcher/resource_ids.h"
#include "process_locale.h"
#include "target.h"
#include "work_dir.h"

namespace zipstart {

namespace {

struct Payload {
  PayloadView archive;
  PayloadView target;
  PayloadView arguments;
};

// A zero-byte resource can come back as success without data; archive and target need data.
bool loadRequired(System& system, int id, PayloadView& view) {
  view = PayloadView{};
  return system.loadBinaryResource(id, view) == 0 && view.data != nullptr;
}

bool loadOptional(System& system, int id, PayloadView& view) {
  view = PayloadView{};
  return system.loadBinaryResource(id, view) == 0;
}

std::optional<Payload> loadPayload(System& system) {
  Payload payload;
  if (!loadRequired(system, IDR_ARCHIVE, payload.archive) || !loadRequired(system, IDR_TARGET, payload.target) ||
      !loadOptional(system, IDR_ARGUMENTS, payload.arguments))
    return std::nullopt;
  return payload;
}

std::string text(PayloadView view) { return view.data == nullptr ? std::string() : std::string(view.data, view.size); }

std::uint32_t runProtected(System& system) {
  boost::locale::generator generator;
  setUpProcessLocale(generator);

  const std::optional<Payload> payload = loadPayload(system);
  if (!payload) return kExitFailure;

  // Nothing is created for an archive that is damaged or would not be written as it is listed.
  const ZipStructure structure = checkArchive(payload->archive.data, payload->archive.size);

  const boost::filesystem::path workDir = createWorkDir(system);
  const CleanupGuard removeWorkDirOnExit([&workDir] { removeWorkDir(workDir); });

  requireFreeSpace(workDir, structure.unpackedTotal);
  ArchiveExtraction extraction(payload->archive, structure, workDir);
  extraction.extractAll();

  const std::optional<boost::filesystem::path> targetPath = findTarget(workDir, text(payload->target));
  if (!targetPath) return kExitFailure;
  std::wstring commandLine = buildCommandLine(*targetPath, text(payload->arguments));
  return system.runAndWait(commandLine, workDir).value_or(kExitFailure);
}

}  // namespace

std::uint32_t runLauncher(System& system) {
  try {
    return runProtected(system);
  } catch (const std::exception&) {
    return kExitFailure;
  } catch (...) {
    return kExitFailure;
  }
}

}  // namespace zipstart
