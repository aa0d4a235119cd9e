// What the pack tests read, named on their command line:
//   --image=PATH    an image that ld linked with windres's resources, at least one; the tests
//                   that read or rewrite an image run once for each
//   --icon=PATH     the ICO file those images carry as icon group 131
//   --checker=PATH  optional: check_headers.py, run with /usr/bin/python3 on rewritten images
//                   (left out where there is no Python, as under Wine)
#pragma once

#include <boost/filesystem/path.hpp>
#include <optional>
#include <string>
#include <vector>

#include "pack/little_endian.h"

namespace packtest {

// Takes the options above from the command line; call it before gtest reads the rest. False,
// with a message on stderr, when an image or the icon is missing.
bool rememberInputs(int argc, char** argv);

const std::vector<boost::filesystem::path>& images();
const boost::filesystem::path& iconFile();
const std::optional<boost::filesystem::path>& checker();

// A gtest parameter name for an image: its file name with everything but letters and digits dropped.
std::string imageName(const boost::filesystem::path& image);

// An empty folder for the running test under the working directory, emptied again if an earlier
// run left it.
boost::filesystem::path scratchFolder();

zipstart::Bytes readFile(const boost::filesystem::path& file);
void writeFile(const boost::filesystem::path& file, const zipstart::Bytes& bytes);

}  // namespace packtest
