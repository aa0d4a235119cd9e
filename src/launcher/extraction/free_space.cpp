#include "launcher/extraction/free_space.h"

#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>

namespace zipstart {

void requireFreeSpace(const boost::filesystem::path& directory, std::uint64_t bytes) {
  if (boost::filesystem::space(directory).available < bytes)
    throw boost::filesystem::filesystem_error(
        "the payload needs " + std::to_string(bytes) + " bytes, more than the volume has free", directory,
        boost::system::errc::make_error_code(boost::system::errc::no_space_on_device));
}

}  // namespace zipstart
