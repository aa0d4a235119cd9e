// Checks that an extracted tree matches the archive's own listing.
#pragma once

#include <Poco/Path.h>
#include <Poco/Zip/ZipArchive.h>

#include <boost/filesystem/path.hpp>
#include <map>
#include <optional>
#include <string>

#include "end_record.h"

namespace zipstart {

// Throws DamagedPayload unless: the archive has an end record, which lists as many entries as
// the central directory holds; every central entry has a local header of the same name and vice
// versa; every listed file was written (`written` maps entry names to their relative paths) with
// the listed uncompressed size; and every listed directory exists below `workDir`.
void checkExtractedTree(const std::optional<EndRecord>& endRecord, const Poco::Zip::ZipArchive& archive,
                        const std::map<std::string, Poco::Path>& written, const boost::filesystem::path& workDir);

}  // namespace zipstart
