// Files created relative to a held directory (see HeldDirectory::createFile).
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "launcher/seam/system.h"

namespace zipstart {

// See HeldDirectory::createFile: `name` created in `directory` (held open with FILE_TRAVERSE and
// the right to add files), never following a link there.
std::unique_ptr<CreatedFile> createFileIn(HANDLE directory, const std::wstring& name);

}  // namespace zipstart
