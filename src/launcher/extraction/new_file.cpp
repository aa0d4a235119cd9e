#include "launcher/extraction/new_file.h"

#include <utility>

namespace zipstart {

namespace {

// The system's error, with the whole path of the file instead of its name alone.
template <typename Step>
void naming(const char* what, const boost::filesystem::path& path, Step step) {
  try {
    step();
  } catch (const SystemError& error) {
    throw SystemError(error.code(), what, path);
  }
}

}  // namespace

NewFile::NewFile(HeldDirectory& folder, const std::wstring& name, boost::filesystem::path path)
    : path_(std::move(path)) {
  try {
    file_ = folder.createFile(name);
  } catch (const SystemError& error) {
    if (error.code() == kErrorAlreadyExists) throw AlreadyThere{};
    throw SystemError(error.code(), "cannot create the extracted file", path_);
  }
}

void NewFile::write(const char* data, std::size_t size) {
  naming("cannot write the extracted file", path_, [&] { file_->write(data, size); });
}

void NewFile::close() {
  naming("cannot close the extracted file", path_, [&] { file_->close(); });
}

}  // namespace zipstart
