#include "pack/version_info.h"

#include <algorithm>

#include "pack/pack_error.h"
#include "pack/utf16.h"

namespace zipstart {

namespace {

constexpr char16_t kRootKey[] = u"VS_VERSION_INFO";
constexpr char16_t kStringFileInfoKey[] = u"StringFileInfo";
constexpr char kFileVersionKey[] = "FileVersion";
constexpr char kProductVersionKey[] = "ProductVersion";

// VS_FIXEDFILEINFO: its size, signature, and where the two versions lie (most significant half
// first, each half two 16-bit parts, the higher one first).
constexpr std::size_t kFixedInfoSize = 52;
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr std::size_t kFileVersionOffset = 8;
constexpr std::size_t kProductVersionOffset = 16;

Bytes textValue(const std::u16string& text) {
  Bytes value;
  for (const char16_t unit : text) appendLe16(value, unit);
  appendLe16(value, 0);
  return value;
}

std::u16string textOf(const Bytes& value) {
  std::u16string text;
  for (std::size_t at = 0; at + 1 < value.size(); at += 2) text += static_cast<char16_t>(readLe16(&value[at]));
  return text.substr(0, text.find(u'\0'));
}

VersionNumber readVersion(const Bytes& fixed, std::size_t at) {
  return {readLe16(&fixed[at + 2]), readLe16(&fixed[at]), readLe16(&fixed[at + 6]), readLe16(&fixed[at + 4])};
}

void writeVersion(Bytes& fixed, std::size_t at, const VersionNumber& version) {
  writeLe16(&fixed[at + 2], version[0]);
  writeLe16(&fixed[at], version[1]);
  writeLe16(&fixed[at + 6], version[2]);
  writeLe16(&fixed[at + 4], version[3]);
}

std::string versionText(const VersionNumber& version) {
  return std::to_string(version[0]) + '.' + std::to_string(version[1]) + '.' + std::to_string(version[2]) + '.' +
         std::to_string(version[3]);
}

// The string tables under StringFileInfo; `Node` is VersionNode, const or not.
template <typename Node>
std::vector<Node*> stringTablesOf(Node& root) {
  std::vector<Node*> tables;
  for (Node& block : root.children)
    if (block.key == kStringFileInfoKey)
      for (Node& table : block.children) tables.push_back(&table);
  return tables;
}

}  // namespace

VersionInfo VersionInfo::parse(const Bytes& block) {
  VersionNode root = parseVersionNode(block);
  if (root.key != kRootKey || root.value.size() != kFixedInfoSize || readLe32(root.value.data()) != kFixedInfoSignature)
    throw ImageFormatError("the version resource is not a VS_VERSIONINFO block");
  return VersionInfo(std::move(root));
}

Bytes VersionInfo::serialize() const { return serializeVersionNode(root_); }

VersionNumber VersionInfo::fileVersion() const { return readVersion(root_.value, kFileVersionOffset); }

VersionNumber VersionInfo::productVersion() const { return readVersion(root_.value, kProductVersionOffset); }

std::vector<std::pair<std::string, std::string>> VersionInfo::strings() const {
  std::vector<std::pair<std::string, std::string>> found;
  const std::vector<const VersionNode*> tables = stringTablesOf(root_);
  if (tables.empty()) return found;
  for (const VersionNode& entry : tables.front()->children)
    found.emplace_back(utf16ToUtf8(entry.key), utf16ToUtf8(textOf(entry.value)));
  return found;
}

void VersionInfo::setString(const std::string& key, const std::string& value) {
  const std::u16string wideKey = utf8ToUtf16(key);
  const Bytes wideValue = textValue(utf8ToUtf16(value));
  const std::vector<VersionNode*> tables = stringTablesOf(root_);
  if (tables.empty()) throw ImageFormatError("the version resource has no string table");
  for (VersionNode* table : tables) {
    auto& entries = table->children;
    auto found =
        std::find_if(entries.begin(), entries.end(), [&](const VersionNode& entry) { return entry.key == wideKey; });
    if (found == entries.end()) found = entries.insert(entries.end(), VersionNode{wideKey, true, {}, {}});
    found->isText = true;
    found->value = wideValue;
  }
}

void VersionInfo::setVersion(const VersionNumber& version) {
  setString(kFileVersionKey, versionText(version));
  setString(kProductVersionKey, versionText(version));
  writeVersion(root_.value, kFileVersionOffset, version);
  writeVersion(root_.value, kProductVersionOffset, version);
}

}  // namespace zipstart
