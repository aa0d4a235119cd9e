// Finding and claiming what killed runs left in the temporary directory.
#pragma once

#include <boost/filesystem/path.hpp>
#include <memory>
#include <string>
#include <vector>

#include "launcher/seam/system.h"

namespace zipstart {

// See System::namesEndingWith.
std::vector<std::wstring> namesEndingWith(const boost::filesystem::path& folder, const std::wstring& suffix);

// See System::claimRemains. Both are opened without following links and without delete sharing:
// while they are held, neither can be renamed, deleted or swapped for a link, so the names the
// sweep removes by lead only into what was checked here. The contents of a working directory can
// be changed only by its owner, the Administrators and SYSTEM.
// `ownMarker` is the run marker this process holds, whose owner the remains must have.
std::unique_ptr<ClaimedRemains> claimRemains(const boost::filesystem::path& marker,
                                             const boost::filesystem::path& workDir, const std::string& text,
                                             const boost::filesystem::path& ownWorkDir);

}  // namespace zipstart
