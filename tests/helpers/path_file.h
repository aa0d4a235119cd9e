// The seam's created files, by path, for the systems that stand in for Windows in the tests and on
// the build host (see path_directory.h): the C runtime's descriptors on both systems, _wopen taking
// the native wide path on Windows. Errors carry errno.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <boost/filesystem/path.hpp>
#include <cerrno>
#include <memory>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "launcher/seam/system.h"

class PathFile : public zipstart::CreatedFile {
 public:
  // `path` created exclusively; kErrorAlreadyExists when it is there (as anything).
  static std::unique_ptr<PathFile> created(const boost::filesystem::path& path) {
    const int descriptor = openExclusive(path);
    if (descriptor >= 0) return std::unique_ptr<PathFile>(new PathFile(descriptor));
    throw zipstart::SystemError(errno == EEXIST ? zipstart::kErrorAlreadyExists : static_cast<std::uint32_t>(errno),
                                "creating a file", path);
  }

  ~PathFile() override {
    if (descriptor_ >= 0) closeDescriptor(descriptor_);
  }

  void write(const char* data, std::size_t size) override {
    while (size > 0) {
      const int written = writeSome(descriptor_, data, size);
      if (written <= 0) throw zipstart::SystemError(static_cast<std::uint32_t>(errno), "writing a file");
      data += written;
      size -= static_cast<std::size_t>(written);
    }
  }

  void close() override {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (closeDescriptor(descriptor) != 0)
      throw zipstart::SystemError(static_cast<std::uint32_t>(errno), "closing a file");
  }

 private:
  explicit PathFile(int descriptor) : descriptor_(descriptor) {}

#ifdef _WIN32
  static int openExclusive(const boost::filesystem::path& path) {
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  }
  static int writeSome(int descriptor, const char* data, std::size_t size) {
    return _write(descriptor, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
  }
  static int closeDescriptor(int descriptor) { return _close(descriptor); }
#else
  static int openExclusive(const boost::filesystem::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  }
  static int writeSome(int descriptor, const char* data, std::size_t size) {
    return static_cast<int>(::write(descriptor, data, std::min<std::size_t>(size, 1u << 30)));
  }
  static int closeDescriptor(int descriptor) { return ::close(descriptor); }
#endif

  int descriptor_;
};
