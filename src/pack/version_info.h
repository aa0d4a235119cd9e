// A version resource (VS_VERSIONINFO) read, changed and written back byte for byte as windres
// writes it: the fixed file information, the string tables under StringFileInfo and VarFileInfo.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pack/little_endian.h"
#include "pack/version_node.h"

namespace zipstart {

// Major, minor, build, revision: "A.B.C.D".
using VersionNumber = std::array<std::uint16_t, 4>;

class VersionInfo {
 public:
  // Throws ImageFormatError when `block` is damaged or is not a VS_VERSIONINFO with its fixed
  // file information.
  static VersionInfo parse(const Bytes& block);

  // Throws std::length_error when the block would outgrow its 16-bit lengths.
  Bytes serialize() const;

  VersionNumber fileVersion() const;
  VersionNumber productVersion() const;
  // The strings of the first string table in their order, as UTF-8 key and value.
  std::vector<std::pair<std::string, std::string>> strings() const;

  // Sets `key` (e.g. "CompanyName", "FileDescription", "LegalCopyright", "ProductName") to
  // `value` in every string table, appending it to a table that lacks it. Both are UTF-8.
  // Throws std::invalid_argument when they are not, ImageFormatError when there is no table.
  void setString(const std::string& key, const std::string& value);

  // Sets the fixed file and product versions, and the FileVersion and ProductVersion strings to
  // "A.B.C.D". Throws ImageFormatError, leaving the block as it was, when there is no table.
  void setVersion(const VersionNumber& version);

 private:
  explicit VersionInfo(VersionNode root) : root_(std::move(root)) {}

  VersionNode root_;
};

}  // namespace zipstart
