#include "launcher/extraction/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <boost/filesystem/exception.hpp>
#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace zipstart {

namespace {

// The C runtime's descriptors on both systems: _wopen takes the native wide path on Windows.
#ifdef _WIN32
int openExclusive(const boost::filesystem::path& path) {
  return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
int writeSome(int descriptor, const char* data, std::size_t size) {
  return _write(descriptor, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
int closeDescriptor(int descriptor) { return _close(descriptor); }
#else
int openExclusive(const boost::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}
int writeSome(int descriptor, const char* data, std::size_t size) {
  return static_cast<int>(::write(descriptor, data, std::min<std::size_t>(size, 1u << 30)));
}
int closeDescriptor(int descriptor) { return ::close(descriptor); }
#endif

[[noreturn]] void fail(const char* what, const boost::filesystem::path& path) {
  throw boost::filesystem::filesystem_error(what, path,
                                            boost::system::error_code(errno, boost::system::generic_category()));
}

}  // namespace

NewFile::NewFile(const boost::filesystem::path& path) : path_(path), descriptor_(openExclusive(path)) {
  if (descriptor_ >= 0) return;
  if (errno == EEXIST) throw AlreadyThere{};
  fail("cannot create the extracted file", path_);
}

NewFile::~NewFile() {
  if (descriptor_ >= 0) closeDescriptor(descriptor_);
}

void NewFile::write(const char* data, std::size_t size) {
  while (size > 0) {
    const int written = writeSome(descriptor_, data, size);
    if (written <= 0) fail("cannot write the extracted file", path_);
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void NewFile::close() {
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (closeDescriptor(descriptor) != 0) fail("cannot close the extracted file", path_);
}

}  // namespace zipstart
