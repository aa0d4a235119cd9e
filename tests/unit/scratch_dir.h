// A fresh, empty folder for one test, below the test's working directory.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name) : path_(boost::filesystem::current_path() / "unit-temp" / name) {
    boost::filesystem::remove_all(path_);
    boost::filesystem::create_directories(path_);
  }

  const boost::filesystem::path& path() const { return path_; }
  bool isEmpty() const { return boost::filesystem::is_empty(path_); }

 private:
  boost::filesystem::path path_;
};

// A fresh folder named after the running test.
inline ScratchDir scratchForThisTest() {
  return ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
}

inline void writeText(const boost::filesystem::path& file, const std::string& text) {
  boost::filesystem::ofstream(file, std::ios::binary) << text;
}

inline std::string readText(const boost::filesystem::path& file) {
  std::string text;
  std::getline(boost::filesystem::ifstream(file, std::ios::binary), text, '\0');
  return text;
}
