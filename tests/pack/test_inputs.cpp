/*
 * Keeps the paths given on the command line for the whole test run and offers the tests file
 * helpers. rememberInputs fills the shared variables once, before gtest starts, and the accessors
 * hand out references to them. The other functions name tests after images, prepare a folder per
 * test and move whole files to and from memory.
 */
#include "test_inputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <cctype>
#include <iostream>
#include <iterator>

namespace packtest {

namespace {

std::vector<boost::filesystem::path> imageList;
boost::filesystem::path iconPath;
std::optional<boost::filesystem::path> checkerPath;

// The "=" is part of the prefix, so "--images=x" does not pass for "--image=x". When the option
// does not match, `value` is left as it was.
bool takeOption(const std::string& argument, const std::string& name, std::string& value) {
  const std::string prefix = "--" + name + "=";
  if (argument.rfind(prefix, 0) != 0) return false;
  value = argument.substr(prefix.size());
  return true;
}

}  // namespace

bool rememberInputs(int argc, char** argv) {
  for (int index = 1; index < argc; ++index) {
    std::string value;
    // Images add up, while a repeated icon or checker replaces the earlier one. Other arguments
    // are passed over, which leaves gtest's own options alone.
    if (takeOption(argv[index], "image", value)) imageList.emplace_back(value);
    if (takeOption(argv[index], "icon", value)) iconPath = value;
    if (takeOption(argv[index], "checker", value)) checkerPath = value;
  }
  if (!imageList.empty() && !iconPath.empty()) return true;
  std::cerr << "usage: " << argv[0] << " --image=IMAGE.exe... --icon=ICON.ico [--checker=check_headers.py]\n";
  return false;
}

const std::vector<boost::filesystem::path>& images() { return imageList; }
const boost::filesystem::path& iconFile() { return iconPath; }
const std::optional<boost::filesystem::path>& checker() { return checkerPath; }

std::string imageName(const boost::filesystem::path& image) {
  const std::string fileName = image.filename().string();
  std::string name;
  for (const char c : fileName)
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}

boost::filesystem::path scratchFolder() {
  // There is a current test only while one runs, so this cannot be called from global set-up.
  const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test.test_suite_name()) + "." + test.name();
  // Parameterised tests have slashes in their names, which would otherwise make nested folders.
  std::replace(name.begin(), name.end(), '/', '.');
  const boost::filesystem::path folder = boost::filesystem::current_path() / "pack-scratch" / name;
  boost::filesystem::remove_all(folder);
  boost::filesystem::create_directories(folder);
  return folder;
}

zipstart::Bytes readFile(const boost::filesystem::path& file) {
  boost::filesystem::ifstream in(file, std::ios::binary);
  return zipstart::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const boost::filesystem::path& file, const zipstart::Bytes& bytes) {
  // The temporary stream closes at the end of the statement, so the file can be read back as soon
  // as this returns.
  boost::filesystem::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace packtest
