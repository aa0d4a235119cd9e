// The solid layout (docs/solid-layout.md): which entries of a checked archive form it, and
// whether they describe the stream exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "launcher/zip/byte_view.h"
#include "launcher/zip/listing.h"
#include "launcher/zip/solid_format.h"

namespace zipstart {

// Whether `entry` is a file whose data lies in its own local record: neither a folder nor a
// slice of the solid stream.
inline bool hasOwnData(const ZipEntry& entry) {
  return !entry.isDirectory && !zip::solid::isMemberMethod(entry.method);
}

// What a member may claim on its own: no data of its own, and a file rather than a folder.
// Throws DamagedPayload otherwise.
void checkMemberClaims(const ZipEntry& entry);

// Takes the stream's entry out of `entries`, whose local records were checked in `bytes`, and
// describes the stream; nullopt, leaving `entries` as they are, when there is neither a stream
// nor a member. Throws DamagedPayload when members come without a stream or a stream without
// members; for a second stream or one under another name; for a member that does not point at
// the stream's local header; when the members' sizes, summed in listing order, run past the
// decoded stream or fall short of it; and when the frame's header is not one
// frame the launcher decodes: without its decoded size or with another, needing a dictionary,
// or a window above zip::solid::kMaxWindowSize.
std::optional<SolidStream> takeSolidStream(const ByteView& bytes, std::vector<ZipEntry>& entries);

}  // namespace zipstart
