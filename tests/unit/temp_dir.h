// Points the process's temporary directory at a fresh folder for one test.
#pragma once

#include <cstdlib>
#include <string>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

// TMP belongs to the whole process, so overrides must nest: each one saves the value it finds
// before setting its own and puts it back when destroyed. The folder stays on disk afterwards.
class TempDirOverride {
 public:
  explicit TempDirOverride(const std::string& name)
      : path_(boost::filesystem::current_path() / "unit-temp" / name), previousTmp_(value(L"TMP")) {
    boost::filesystem::remove_all(path_);
    boost::filesystem::create_directories(path_);
    _wputenv_s(L"TMP", path_.wstring().c_str());
  }
  ~TempDirOverride() { _wputenv_s(L"TMP", previousTmp_.c_str()); }

  const boost::filesystem::path& path() const { return path_; }

 private:
  // An unset variable reads as empty, and _wputenv_s removes a variable given an empty value, so
  // an unset TMP ends up unset again.
  static std::wstring value(const wchar_t* name) {
    const wchar_t* text = _wgetenv(name);
    return text == nullptr ? std::wstring() : text;
  }

  boost::filesystem::path path_;
  std::wstring previousTmp_;
};

// Binary mode keeps "\n" from becoming "\r\n" on disk.
inline void writeText(const boost::filesystem::path& file, const std::string& text) {
  boost::filesystem::ofstream(file, std::ios::binary) << text;
}
