#include "tool/inspect.h"

#include <algorithm>
#include <map>
#include <optional>

#include <Poco/DigestEngine.h>
#include <Poco/SHA2Engine.h>

#include <algorithm>
#include <map>

#include "launcher/command_line/help_text.h"
#include "launcher/names/report_text.h"
#include "launcher/seam/resource_ids.h"
#include "launcher/target/target.h"
#include "launcher/target/target_kind.h"
#include "launcher/zip/damaged_payload.h"
#include "launcher/zip/methods.h"
#include "pack/pack_error.h"
#include "pack/pe_image.h"
#include "pack/resource_format.h"
#include "pack/resource_section_reader.h"
#include "pack/version_info.h"
#include "tool/deflate_comparison.h"
#include "tool/escaped_text.h"
#include "tool/launcher_resources.h"
#include "tool/mapped_file.h"
#include "tool/payload_check.h"
#include "tool/solid_report.h"
#include "tool/tool_error.h"

namespace zipstart {

namespace fs = boost::filesystem;

namespace {

constexpr const wchar_t* kSystemDirectoryPlaceholder = L"<system directory>";
constexpr const wchar_t* kWorkDirPlaceholder = L"<working directory>";

struct LauncherFile {
  PeImage image;
  ResourceTree tree;
  const ResourceData* archive;
  const ResourceData* target;
  const ResourceData* arguments;      // null when absent
  const ResourceData* progressTitle;  // null when absent: no progress window
};

ToolError notALauncher(const fs::path& file, const std::string& why) {
  return ToolError(file.string() + " is not a setup launcher: " + why);
}

LauncherFile readLauncher(const fs::path& file) {
  try {
    PeImage image(file);
    ResourceTree tree = readResourceTree(image);
    if (!looksLikeLauncher(tree)) throw notALauncher(file, "it lacks the launcher's resources");
    LauncherFile launcher{std::move(image), std::move(tree), nullptr, nullptr, nullptr, nullptr};
    launcher.archive = payloadResource(launcher.tree, IDR_ARCHIVE);
    launcher.target = payloadResource(launcher.tree, IDR_TARGET);
    launcher.arguments = payloadResource(launcher.tree, IDR_ARGUMENTS);
    launcher.progressTitle = payloadResource(launcher.tree, IDR_PROGRESS_TITLE);
    if (launcher.archive == nullptr || launcher.target == nullptr) throw notALauncher(file, "it carries no payload");
    return launcher;
  } catch (const PackError& error) {
    throw notALauncher(file, error.what());
  }
}

std::string sha256(const char* data, std::size_t size) {
  Poco::SHA2Engine engine(Poco::SHA2Engine::SHA_256);
  engine.update(data, size);
  return Poco::DigestEngine::digestToHex(engine.digest());
}

std::string textOf(const ResourceData* data) {
  if (data == nullptr) return {};
  const Bytes bytes = data->read();
  return std::string(bytes.begin(), bytes.end());
}

// The strings of the first version block; none when the image has none.
std::vector<std::pair<std::string, std::string>> versionStrings(const ResourceTree& tree) {
  const ResourceTree::Languages* languages = tree.find(rsrc::kTypeVersion, kVersionInfoId);
  if (languages == nullptr || languages->empty()) return {};
  return VersionInfo::parse(languages->begin()->second.read()).strings();
}

// Which zipstart and libraries built the stub; stubs older than the build identity have none.
std::string stubIdentity(const ResourceTree& tree) {
  const ResourceData* identity = tree.find(rsrc::kTypeRawData, IDR_BUILD_IDENTITY, rsrc::kLanguageNeutral);
  return identity == nullptr ? "unknown (no build identity)" : visibleText(textOf(identity));
}

// One line per manifest with the execution level it asks for, and a warning when they differ:
// which manifest applies is then Windows' choice by the user's language.
void printManifestLevels(const ResourceTree& tree, std::ostream& out) {
  const std::map<std::uint16_t, std::optional<std::string>> levels = manifestLevels(tree);
  for (const auto& [language, level] : levels)
    out << "manifest " << language << " elevation: " << (level ? escapedText(*level) : "none readable") << "\n";
  if (levels.size() > 1 && std::any_of(levels.begin(), levels.end(),
                                       [&](const auto& entry) { return entry.second != levels.begin()->second; }))
    out << "warning: the manifests ask for different elevations: Windows picks one by the user's language "
           "(pack --elevation sets one level in all)\n";
}

// The archive's bytes inside the mapped image; null when the resource does not lie in the file.
const char* archiveBytes(const MappedFile& mapped, const ResourceData& archive) {
  const FileRange* range = archive.fileRange();
  if (range == nullptr || range->offset + range->size > mapped.size()) return nullptr;
  return mapped.data() + range->offset;
}

// How the launcher will start `target`, with placeholders for the folders only the run knows; up to
// the first NUL, where Windows stops reading a command line.
std::string startedCommandLine(const std::string& target, const std::string& arguments) {
  const StartCommand command =
      startCommand(*findTargetKind(target), kSystemDirectoryPlaceholder, kWorkDirPlaceholder, target, arguments);
  const std::string line = utf8Of(command.commandLine);
  return visibleText(line.substr(0, line.find('\0')));
}

// The launcher's own switches, as its help spells them in English.
std::string switchList() {
  std::wstring list;
  for (const SwitchHelp& help : helpWords(L"en").switches) list += (list.empty() ? L"" : L" ") + spelledSwitch(help);
  return utf8Of(list);
}

// "zstd 187, stored 2": how many entries use each method, the most used first.
std::string methodCounts(const ZipStructure& structure) {
  std::map<std::string, std::size_t> counts;
  for (const ZipEntry& entry : structure.entries) ++counts[zip::methodRule(entry.method)->format];
  std::vector<std::pair<std::string, std::size_t>> sorted(counts.begin(), counts.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string text;
  for (const auto& [method, count] : sorted) text += (text.empty() ? "" : ", ") + method + " " + std::to_string(count);
  return text.empty() ? "none" : text;
}

// The entries' data, and what deflate would make of it where another method compressed it.
void printDeflateComparison(PayloadView archive, const ZipStructure& structure, std::ostream& out) {
  std::uint64_t data = 0;
  for (const ZipEntry& entry : structure.entries) data += entry.compressedSize;
  if (structure.solid) data += structure.solid->compressedSize;
  out << "entry data: " << data << " bytes\n";
  if (!hasOtherMethods(structure)) return;
  const std::uint64_t deflated = deflatedDataSize(archive, structure);
  out << "deflate would be: " << deflated << " bytes ("
      << (deflated >= data ? "saves " + std::to_string(deflated - data) : "costs " + std::to_string(data - deflated))
      << " bytes)\n";
}

}  // namespace

int inspect(const fs::path& file, std::ostream& out) {
  const LauncherFile launcher = readLauncher(file);
  const MappedFile mapped(file);
  const char* archive = archiveBytes(mapped, *launcher.archive);
  if (archive == nullptr) throw notALauncher(file, "its archive does not lie in the file");
  const auto archiveSize = static_cast<std::size_t>(launcher.archive->size());
  const std::string target = textOf(launcher.target);
  const std::string arguments = textOf(launcher.arguments);
  const std::string progressTitle = textOf(launcher.progressTitle);
  const std::vector<std::pair<std::string, std::string>> strings = versionStrings(launcher.tree);

  out << "file: " << file.string() << "\n";
  out << "image size: " << mapped.size() << " bytes\n";
  out << "stub size: " << mapped.size() - archiveSize - target.size() - arguments.size() - progressTitle.size()
      << " bytes\n";
  out << "stub: " << stubIdentity(launcher.tree) << "\n";
  out << "archive size: " << archiveSize << " bytes\n";
  out << "archive sha256: " << sha256(archive, archiveSize) << "\n";
  out << "target: " << escapedText(target) << "\n";
  out << "arguments: " << (launcher.arguments == nullptr ? "(missing resource)" : escapedText(arguments)) << "\n";
  out << "progress window: " << (launcher.progressTitle == nullptr ? "none" : escapedText(progressTitle)) << "\n";
  for (const auto& [key, value] : strings) out << "version " << key << ": " << escapedText(value) << "\n";
  printManifestLevels(launcher.tree, out);
  out << "signature: " << (launcher.image.isSigned() ? "present" : "none") << "\n";
  out << "switches: " << switchList() << "\n";
  try {
    if (launcher.arguments == nullptr) throw DamagedPayload("the arguments resource is missing");
    const ZipStructure structure = checkPayload(archive, archiveSize, target);
    out << "entries: " << structure.entries.size() << "\n";
    out << "methods: " << methodCounts(structure) << "\n";
    out << "unpacked size: " << structure.unpackedTotal << " bytes\n";
    reportSolidStream(structure, out);
    printDeflateComparison({archive, static_cast<std::uint32_t>(archiveSize)}, structure, out);
    const std::string readTarget = target.substr(0, target.find('\0'));
    out << "start: " << startedCommandLine(readTarget, arguments) << "\n";
    out << "result: the launcher would start " << escapedText(readTarget) << "\n";
    return kExitSuccess;
  } catch (const DamagedPayload& refusal) {
    out << "refused: " << refusal.what() << "\n";
    return kExitWouldRefuse;
  }
}

}  // namespace zipstart
