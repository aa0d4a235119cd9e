// Finding and claiming what killed runs left in the temporary directory.
#pragma once

#include <windows.h>

#include <boost/filesystem/path.hpp>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "launcher/seam/system.h"

namespace zipstart {

// See System::namesEndingWith.
std::vector<std::wstring> namesEndingWith(const boost::filesystem::path& folder, const NameListing& listing);

// See System::claimRemains; `folder` is the handle of the held folder whose final path is
// `folderPath`. Both are opened relative to it without following links, without delete sharing
// and without waiting on another program's opportunistic lock: while they are held, neither can
// be renamed, deleted or swapped for a link, and the directory is emptied through its handle. The
// contents of a working directory can be changed only by its owner, the Administrators and SYSTEM.
std::unique_ptr<ClaimedRemains> claimRemains(HANDLE folder, const boost::filesystem::path& folderPath,
                                             const std::wstring& markerName, const std::wstring& workDirName,
                                             const std::string& text, const std::wstring& protection);

}  // namespace zipstart
