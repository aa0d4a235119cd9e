// Reading back the log a launcher wrote.
#pragma once

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include "harness/harness.h"

namespace e2e {

// `log`, emptied or created, for a run to append to. Created beforehand because Wine runs the
// launcher with an elevated token, and an elevated run creates no log.
inline boost::filesystem::path emptyLog(const boost::filesystem::path& log) {
  boost::filesystem::ofstream{log};
  return log;
}

// The lines of the log file `log` without the local time each starts with; one empty line when
// there is no log, so that the last line can always be looked at.
inline std::vector<std::string> logLines(const boost::filesystem::path& log) {
  static const std::regex localTime("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ");
  std::vector<std::string> lines;
  std::istringstream in(boost::filesystem::exists(log) ? harness::readFile(log) : std::string());
  for (std::string line; std::getline(in, line);) lines.push_back(std::regex_replace(line, localTime, ""));
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace e2e
