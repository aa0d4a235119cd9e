#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "zlib_floor_files.h"

namespace floor_files {

namespace {

[[noreturn]] void failCall(const std::string& what) { fail(what + " (" + std::strerror(errno) + ")"); }

}  // namespace

MappedFile::MappedFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  struct stat info = {};
  if (fd < 0 || ::fstat(fd, &info) != 0) failCall("cannot open " + path);
  size_ = static_cast<std::size_t>(info.st_size);
  void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (mapped == MAP_FAILED) failCall("cannot map " + path);
  data_ = static_cast<const unsigned char*>(mapped);
}

MappedFile::~MappedFile() { ::munmap(const_cast<unsigned char*>(data_), size_); }

NewFile::NewFile(const std::string& path)
    : path_(path), handle_(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644)) {
  if (handle_ < 0) failCall("cannot create " + path);
}

NewFile::~NewFile() {
  if (open_) ::close(static_cast<int>(handle_));
}

void NewFile::write(const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(static_cast<int>(handle_), data, size);
    if (written <= 0) failCall("cannot write " + path_);
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void NewFile::close() {
  open_ = false;
  if (::close(static_cast<int>(handle_)) != 0) failCall("cannot close " + path_);
}

void makeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0) failCall("cannot create " + path);
}

void removeFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) failCall("cannot delete " + path);
}

void removeFolder(const std::string& path) {
  if (::rmdir(path.c_str()) != 0) failCall("cannot delete " + path);
}

}  // namespace floor_files
