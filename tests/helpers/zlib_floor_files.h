// The few file-system calls the benchmark's floor makes, as plain system calls: POSIX on Linux
// (zlib_floor_posix.cpp), Win32 on Windows (zlib_floor_windows.cpp). Paths are UTF-8. Every
// failure throws std::runtime_error naming the call and the path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace floor_files {

[[noreturn]] void fail(const std::string& what);

// A whole file mapped read-only for the object's life.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

// A file created exclusively for writing; closed on destruction without reporting.
class NewFile {
 public:
  explicit NewFile(const std::string& path);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  void write(const unsigned char* data, std::size_t size);
  void close();

 private:
  std::string path_;
  std::intptr_t handle_;  // a descriptor on Linux, a HANDLE on Windows
  bool open_ = true;
};

void makeFolder(const std::string& path);
void removeFile(const std::string& path);
void removeFolder(const std::string& path);

}  // namespace floor_files
