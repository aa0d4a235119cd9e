#include "platform/private_directory.h"

#include "launcher/seam/system.h"
#include "platform/private_descriptor.h"

namespace zipstart {

void createPrivateDirectory(const boost::filesystem::path& path, CreateDirectoryCall create) {
  PrivateDescriptor descriptor;
  if (!create(path.c_str(), descriptor.attributes()))
    throw SystemError(GetLastError(), "creating the working directory", path);
}

}  // namespace zipstart
