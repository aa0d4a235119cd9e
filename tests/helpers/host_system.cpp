#include "host_system.h"

#include <sys/stat.h>

#include <cerrno>
#include <random>

#include <boost/filesystem/operations.hpp>

#include "launcher/resource_ids.h"

namespace {

zipstart::PayloadView viewOf(const std::string& text) { return {text.data(), static_cast<std::uint32_t>(text.size())}; }

}  // namespace

zipstart::PayloadView HostSystem::loadBinaryResource(int id) {
  if (id == IDR_ARCHIVE) return payload_.archive;
  if (id == IDR_TARGET) return viewOf(payload_.target);
  if (id == IDR_ARGUMENTS) return viewOf(payload_.arguments);
  throw zipstart::SystemError(ENOENT, "loading resource " + std::to_string(id));
}

void HostSystem::fillRandom(unsigned char* buffer, std::size_t size) {
  std::random_device source;
  for (std::size_t i = 0; i < size; ++i) buffer[i] = static_cast<unsigned char>(source());
}

boost::filesystem::path HostSystem::temporaryDirectory() { return boost::filesystem::temp_directory_path(); }

void HostSystem::createPrivateDirectory(const boost::filesystem::path& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return;
  const int error = errno;
  throw zipstart::SystemError(error == EEXIST ? zipstart::kErrorAlreadyExists : static_cast<std::uint32_t>(error),
                              "creating the working directory", path);
}

boost::filesystem::path HostSystem::systemDirectory() { return "/usr/bin"; }

std::uint32_t HostSystem::runAndWait(zipstart::StartCommand&, const boost::filesystem::path&) { return 0; }
