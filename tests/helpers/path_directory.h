// The seam's held directories, by path, for the systems that stand in for Windows in the tests and
// on the build host. Nothing is held here: every step goes by name, which these systems may do,
// since no other program races them.
#pragma once

#include <boost/filesystem/operations.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "launcher/seam/system.h"
#include "path_file.h"

class PathFolder : public zipstart::HeldFolder {
 public:
  explicit PathFolder(boost::filesystem::path path) : path_(std::move(path)) {}
  const boost::filesystem::path& path() const override { return path_; }

 private:
  boost::filesystem::path path_;
};

class PathDirectory : public zipstart::PrivateDirectory {
 public:
  PathDirectory(boost::filesystem::path path, std::wstring protection = {}, std::string privacyFlaw = {})
      : path_(std::move(path)), protection_(std::move(protection)), privacyFlaw_(std::move(privacyFlaw)) {}

  const boost::filesystem::path& path() const { return path_; }
  const std::wstring& protection() const override { return protection_; }
  const std::string& privacyFlaw() const override { return privacyFlaw_; }

  std::vector<Entry> entries() override {
    std::vector<Entry> entries;
    for (boost::filesystem::directory_iterator entry(path_), end; entry != end; ++entry)
      entries.push_back(
          {entry->path().filename().wstring(), entry->symlink_status().type() == boost::filesystem::directory_file});
    return entries;
  }

  std::unique_ptr<HeldDirectory> openDirectory(const std::wstring& name) override { return opened(path_ / name); }

  std::unique_ptr<HeldDirectory> createDirectory(const std::wstring& name) override { return created(path_ / name); }

  std::unique_ptr<zipstart::CreatedFile> createFile(const std::wstring& name) override {
    return PathFile::created(path_ / name);
  }

  // A new directory at `path`; kErrorAlreadyExists when the name is taken (by a link too).
  static std::unique_ptr<PathDirectory> created(const boost::filesystem::path& path) {
    boost::system::error_code error;
    if (boost::filesystem::create_directory(path, error)) return std::make_unique<PathDirectory>(path);
    if (!error || error == boost::system::errc::file_exists)
      throw zipstart::SystemError(zipstart::kErrorAlreadyExists, "creating a folder", path);
    throw zipstart::SystemError(static_cast<std::uint32_t>(error.value()), "creating a folder", path);
  }

  // The real directory at `path`, not a link; null when there is none.
  static std::unique_ptr<PathDirectory> opened(const boost::filesystem::path& path) {
    if (boost::filesystem::symlink_status(path).type() != boost::filesystem::directory_file) return nullptr;
    return std::make_unique<PathDirectory>(path);
  }

  void deleteEntry(const std::wstring& name) override { removeOrThrow(path_ / name); }

  void remove() override { removeOrThrow(path_); }

 private:
  // Deletes a file, a link or an empty directory, unless it is gone.
  static void removeOrThrow(const boost::filesystem::path& path) {
    boost::system::error_code error;
    boost::filesystem::remove(path, error);
    if (error) throw zipstart::SystemError(static_cast<std::uint32_t>(error.value()), "deleting", path);
  }

  boost::filesystem::path path_;
  std::wstring protection_;
  std::string privacyFlaw_;
};
