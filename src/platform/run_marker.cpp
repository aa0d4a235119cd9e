#include "platform/run_marker.h"

#include "launcher/seam/system.h"
#include "platform/private_descriptor.h"

namespace zipstart {

OwnedHandle createRunMarkerFile(const boost::filesystem::path& path, const std::string& text) {
  PrivateDescriptor descriptor;
  const HANDLE created = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, descriptor.attributes(),
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (created == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    throw SystemError(error == ERROR_FILE_EXISTS ? kErrorAlreadyExists : error, "creating the run marker", path);
  }
  OwnedHandle marker(created);
  DWORD written = 0;
  if (!WriteFile(marker.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
      written != text.size()) {
    const DWORD error = GetLastError();
    deleteOnClose(marker.get());
    throw SystemError(error, "writing the run marker", path);
  }
  return marker;
}

bool deleteOnClose(HANDLE marker) {
  FILE_DISPOSITION_INFO disposition = {TRUE};
  return SetFileInformationByHandle(marker, FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace zipstart
