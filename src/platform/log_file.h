// The run's log file on Windows.
#pragma once

#include <windows.h>

#include <boost/filesystem/path.hpp>
#include <memory>

#include "launcher/seam/system.h"

namespace zipstart {

// How long the log's open may take before it is given up: far more than a local disk or a share
// that answers needs, little beside a setup's run.
inline constexpr DWORD kLogOpenDeadlineMs = 5000;

// See System::openLogFile.
std::unique_ptr<LogFile> openLogFileOnWindows(const boost::filesystem::path& path, LogOpening opening);

}  // namespace zipstart
