/*
 * Builds a setup launcher by putting a payload and the requested changes into the resources of a
 * stub image. pack() names two scratch files beside the output, and packInto works in order: check
 * the paths, read the stub and its resource tree, get an archive, check it against the launcher's
 * rules, edit the tree, write the image. Only then does a rename give the result its real name, so
 * a failure before that leaves no half-written output under it. Pack errors and file system errors
 * reach the caller as ToolError.
 */
#include "tool/pack.h"

#include <boost/dll/runtime_symbol_info.hpp>
#include <boost/filesystem/operations.hpp>

#include "launcher/run/cleanup_guard.h"
#include "launcher/seam/resource_ids.h"
#include "launcher/zip/damaged_payload.h"
#include "pack/icon_group.h"
#include "pack/image_writer.h"
#include "pack/pack_error.h"
#include "pack/pe_image.h"
#include "pack/resource_format.h"
#include "pack/resource_section_reader.h"
#include "pack/version_info.h"
#include "tool/folder_archive.h"
#include "tool/launcher_resources.h"
#include "tool/mapped_file.h"
#include "tool/payload_check.h"
#include "tool/progress_line.h"
#include "tool/tool_error.h"

namespace zipstart {

namespace fs = boost::filesystem;

namespace {

constexpr const char* kStubName = "launcher.exe";
// Where an installed tool's launcher lies, from the prefix that holds its bin/ folder.
constexpr const char* kInstalledStubFolder = "share/zipstart";

// The stub given, else the launcher beside this program (the Windows zip), in its parent (the
// host build, one folder below the Windows build), or in share/zipstart/ beside the bin/ folder
// it is installed in (/usr/bin/zipstart and /usr/share/zipstart/launcher.exe).
fs::path stubPath(const PackOptions& options) {
  // A stub named by the user is not tested for existence here; the search below is only for when
  // none is given.
  if (options.stub) return *options.stub;
  const fs::path folder = boost::dll::program_location().parent_path();
  const fs::path candidates[] = {folder / kStubName, folder.parent_path() / kStubName,
                                 folder.parent_path() / kInstalledStubFolder / kStubName};
  for (const fs::path& candidate : candidates)
    if (fs::exists(candidate)) return candidate;
  throw ToolError(std::string("no ") + kStubName + " beside this program nor in " +
                  candidates[2].parent_path().string() + ": name the stub with --stub");
}

// weakly_canonical resolves links and ".." and also accepts a path whose end does not exist yet,
// as is usual for the output.
bool samePath(const fs::path& left, const fs::path& right) {
  return fs::weakly_canonical(left) == fs::weakly_canonical(right);
}

// Has to run before the first write, since the final rename replaces whatever file has the
// output's name.
void requireDistinctOutput(const fs::path& output, const std::vector<fs::path>& inputs) {
  for (const fs::path& input : inputs)
    if (samePath(output, input)) throw ToolError("the output " + output.string() + " would overwrite an input");
}

// Checked first: the scratch files' names would otherwise stand for the output in the message.
void requireOutputFolder(const fs::path& output) {
  const fs::path folder = output.parent_path();
  if (!folder.empty() && !fs::is_directory(folder))
    throw ToolError("the folder of the output " + output.string() + " does not exist");
}

// A name beside `file` for writing it in full before it takes its real name. Packing the same
// output twice at once is an error either way, so the name need not be unique.
fs::path temporaryBeside(const fs::path& file, const std::string& what) {
  // For "out/Setup.exe" and "zip" this gives "out/Setup.exe.partial.zip". Staying in the same
  // folder lets the final rename move the finished file without copying it.
  return file.parent_path() / (file.filename().string() + ".partial." + what);
}

// Runs before a folder is compressed, so an unusable stub is reported without that wait. A signed
// stub gets its own message because the user can act on it by signing the result instead.
PeImage readStub(const fs::path& stub) {
  try {
    PeImage image(stub);
    image.requireUnsigned();
    return image;
  } catch (const SignedImageError&) {
    throw ToolError("the stub " + stub.string() +
                    " carries an Authenticode signature, which packing would break: pack an unsigned "
                    "launcher and sign the result");
  } catch (const ImageFormatError& error) {
    throw ToolError("the stub " + stub.string() + " is not a launcher image: " + error.what());
  }
}

ResourceTree readLauncherResources(const PeImage& image) {
  ResourceTree tree = readResourceTree(image);
  if (!looksLikeLauncher(tree))
    throw ToolError("the stub " + image.file().string() +
                    " is not a launcher image: it lacks the launcher's resources");
  return tree;
}

// Adding one byte less than a MiB before dividing rounds up: 1048577 bytes give 2097152 / 1048576
// = 2, while 1048576 bytes give 1.
std::string mebibytesRoundedUp(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  return std::to_string((bytes + kMiB - 1) / kMiB) + " MiB";
}

// The size is checked before the archive is mapped: a 32-bit packer could not map it whole.
void checkArchiveFile(const fs::path& archive, const std::string& target) {
  const std::uint64_t size = fs::file_size(archive);
  if (size > kMaxArchiveBytes)
    throw ToolError("the archive is " + mebibytesRoundedUp(size) + "; a 32-bit launcher can carry at most " +
                    mebibytesRoundedUp(kMaxArchiveBytes));
  // The mapping ends with this function, so the scratch archive is no longer mapped when pack()
  // removes it. An empty file reaches checkPayload as a null pointer with size 0.
  const MappedFile mapped(archive);
  try {
    checkPayload(mapped.data(), mapped.size(), target);
  } catch (const DamagedPayload& refusal) {
    throw ToolError(std::string("the launcher would refuse this payload: ") + refusal.what());
  }
}

// Gives the version block of each language the same new strings and numbers, by parsing it,
// changing the given fields and serializing it back.
void applyVersionFields(ResourceTree& tree, const VersionFields& fields) {
  const ResourceTree::Languages* languages = tree.find(rsrc::kTypeVersion, kVersionInfoId);
  if (languages == nullptr) return;
  const std::vector<std::pair<const char*, const std::optional<std::string>*>> strings = {
      {"ProductName", &fields.product},
      {"CompanyName", &fields.company},
      {"FileDescription", &fields.description},
      {"LegalCopyright", &fields.copyright}};
  // Looping over a copy keeps the iteration independent of the entries that tree.set replaces.
  const ResourceTree::Languages copy = *languages;
  for (const auto& [language, data] : copy) {
    VersionInfo info = VersionInfo::parse(data.read());
    for (const auto& [key, value] : strings)
      if (*value) info.setString(key, **value);
    if (fields.version) {
      const std::vector<unsigned> numbers = parseVersionNumbers(*fields.version);
      info.setVersion({static_cast<std::uint16_t>(numbers[0]), static_cast<std::uint16_t>(numbers[1]),
                       static_cast<std::uint16_t>(numbers[2]), static_cast<std::uint16_t>(numbers[3])});
    }
    tree.set(rsrc::kTypeVersion, kVersionInfoId, language, ResourceData(info.serialize()));
  }
}

// readLauncherResources has already required this icon group, so there is one to replace.
void applyIcon(ResourceTree& tree, const std::optional<fs::path>& icon) {
  if (!icon) return;
  try {
    replaceIconGroup(tree, IDI_APPLICATION_ICON, readIconFile(*icon));
  } catch (const IconFormatError& error) {
    // The message names the file: "<file> is not an icon file".
    throw ToolError(std::string("the icon ") + error.what());
  }
}

// Returns either the user's own archive or the scratch one filled here. pack() cleans up by the
// scratch names alone, so an archive that was given stays in place.
fs::path archiveOf(const PackOptions& options, const fs::path& scratchArchive, std::ostream& log, bool interactive) {
  if (!fs::is_directory(options.payload)) {
    if (!fs::is_regular_file(options.payload)) throw ToolError("payload not found: " + options.payload.string());
    if (options.compressionGiven)
      throw ToolError("--compress and --level apply to a folder; the archive " + options.payload.string() +
                      " is used byte for byte");
    return options.payload;
  }
  ProgressLine progress(log, "packing " + options.payload.string(), interactive);
  zipFolder(options.payload, scratchArchive, packTimestamp(), options.compression,
            [&progress](std::uint64_t done, std::uint64_t total) { progress.update(done, total); });
  return scratchArchive;
}

void packInto(const PackOptions& options, const fs::path& scratchArchive, const fs::path& scratchImage,
              std::ostream& log, bool interactive) {
  requireOutputFolder(options.output);
  const fs::path stub = stubPath(options);
  std::vector<fs::path> inputs = {options.payload, stub};
  if (options.icon) inputs.push_back(*options.icon);
  requireDistinctOutput(options.output, inputs);

  const PeImage image = readStub(stub);
  ResourceTree tree = readLauncherResources(image);
  const fs::path archive = archiveOf(options, scratchArchive, log, interactive);
  // Runs for a folder just zipped as well as for a given archive, because the target is checked
  // against either.
  checkArchiveFile(archive, options.target);
  // The archive goes in as a file range from 0 to its full size, so the file must stay in place
  // until writeImage has returned; pack() removes the scratch archive only after that.
  setPayload(tree, ResourceData(FileRange{archive, 0, fs::file_size(archive)}), options.target, options.arguments,
             options.progressTitle);
  applyVersionFields(tree, options.version);
  applyIcon(tree, options.icon);
  if (options.elevation) setExecutionLevel(tree, *options.elevation);
  writeImage(image, tree, scratchImage);
}

}  // namespace

void pack(const PackOptions& options, std::ostream& log, bool interactive) {
  const fs::path scratchArchive = temporaryBeside(options.output, "zip");
  const fs::path scratchImage = temporaryBeside(options.output, "exe");
  // Declared before the try, so that it covers both success and failure. After a successful rename
  // the scratch image is gone and removing it does nothing; the error_code form keeps a failed
  // removal from throwing and hiding the real error.
  const CleanupGuard removeScratch([&] {
    boost::system::error_code ignored;
    fs::remove(scratchArchive, ignored);
    fs::remove(scratchImage, ignored);
  });
  try {
    packInto(options, scratchArchive, scratchImage, log, interactive);
    // Reached only when the image has been written in full; an existing output file is replaced.
    fs::rename(scratchImage, options.output);
  } catch (const PackError& error) {
    throw ToolError(error.what());
  } catch (const fs::filesystem_error& error) {
    throw ToolError(error.what());
  }
}

}  // namespace zipstart
