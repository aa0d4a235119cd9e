// The names entries are written under, decoded from the bytes their headers store.
#pragma once

#include <vector>

#include "launcher/zip/listing.h"

namespace zipstart {

// Replaces every entry's stored name with the UTF-8 name it is written under:
// - the name of its Unicode path field when the field's CRC-32 matches the stored name bytes (one
//   that does not match was made for another name, which a later tool renamed, and is ignored);
// - else the stored name as it is, when the UTF-8 flag is set or the name is well-formed UTF-8
//   (macOS, Go and Linux' zip write UTF-8 without the flag);
// - else the stored name read as code page 437, the format's character set for names without
//   the flag (Windows' compressed folders, WinZip and older tools).
// A name flagged as UTF-8 that is not, or an ill-formed Unicode path, is kept for the name check to
// refuse. Throws DamagedPayload when a Unicode path would turn a file into a folder or back.
void decodeStoredNames(std::vector<ZipEntry>& entries);

}  // namespace zipstart
