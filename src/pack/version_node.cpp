/*
 * Reads a version block into a tree of nodes and writes such a tree back as bytes. Parsing
 * recurses with one running offset, and each record is confined to the bytes of its parent.
 * Writing appends everything to a single buffer and fills in a record's length once its children
 * are in place. Both directions align on offsets from the start of the whole block, not of the
 * record.
 */
#include "pack/version_node.h"

#include <algorithm>
#include <stdexcept>

#include "pack/pack_error.h"

namespace zipstart {

namespace {

constexpr std::size_t kHeaderSize = 6;  // length, value length, type
constexpr std::size_t kRecordAlignment = 4;
constexpr std::uint16_t kTypeText = 1;
// VS_VERSIONINFO, StringFileInfo, a string table, a string: four levels.
constexpr int kMaxDepth = 4;
constexpr std::size_t kMaxLength = 0xFFFF;

ImageFormatError damaged(const std::string& what) { return ImageFormatError("damaged version block (" + what + ")"); }

std::size_t alignRecord(std::size_t offset) { return static_cast<std::size_t>(alignUp(offset, kRecordAlignment)); }

class NodeParser {
 public:
  explicit NodeParser(const Bytes& block) : block_(block) {}

  // The record at `start`, which must end by `end`; sets `start` to where the record ends.
  VersionNode parse(std::size_t& start, std::size_t end, int depth) {
    if (depth > kMaxDepth) throw damaged("records nested too deep");
    if (start + kHeaderSize > end) throw damaged("a record cut short");
    const std::size_t length = readLe16(&block_[start]);
    // A length below the header size would leave the offset inside the header, and a length of 0
    // would never move past this record.
    if (length < kHeaderSize || start + length > end) throw damaged("a record longer than its parent");
    const std::size_t nodeEnd = start + length;
    VersionNode node;
    node.isText = readLe16(&block_[start + 4]) == kTypeText;
    std::size_t at = start + kHeaderSize;
    for (;; at += 2) {
      if (at + 2 > nodeEnd) throw damaged("a key without its end");
      const char16_t unit = readLe16(&block_[at]);
      if (unit == u'\0') break;
      node.key += unit;
    }
    // The padding may be missing when the record ends with its key: for a record at 0 with the key
    // "A", the terminator ends at 10, alignment gives 12, and a length of 10 brings it back to 10.
    at = std::min(alignRecord(at + 2), nodeEnd);
    // A text value of 5 characters takes 10 bytes.
    const std::size_t valueLength = readLe16(&block_[start + 2]) * (node.isText ? 2u : 1u);
    // A value length that runs past the record is cut to the record's end, not refused.
    const std::size_t valueEnd = std::min(at + valueLength, nodeEnd);
    node.value.assign(block_.begin() + static_cast<std::ptrdiff_t>(at),
                      block_.begin() + static_cast<std::ptrdiff_t>(valueEnd));
    // Fewer bytes than a record header left over are padding.
    for (at = alignRecord(valueEnd); at + kHeaderSize <= nodeEnd; at = alignRecord(at))
      node.children.push_back(parse(at, nodeEnd, depth + 1));
    // Left unaligned, since a parent's length may stop right here; the caller's loop aligns before
    // it looks for a sibling.
    start = nodeEnd;
    return node;
  }

 private:
  const Bytes& block_;
};

void padRecord(Bytes& out) { out.resize(alignRecord(out.size())); }

void append(const VersionNode& node, Bytes& out) {
  const std::size_t start = out.size();
  // Holds the place of the length, which is known only after the children are written.
  appendLe16(out, 0);
  appendLe16(out, static_cast<std::uint16_t>(node.isText ? node.value.size() / 2 : node.value.size()));
  appendLe16(out, node.isText ? kTypeText : 0);
  for (const char16_t unit : node.key) appendLe16(out, unit);
  appendLe16(out, 0);
  padRecord(out);
  out.insert(out.end(), node.value.begin(), node.value.end());
  for (const VersionNode& child : node.children) {
    // Padding goes before each child, not after it, so the last one adds none to its parent's
    // length.
    padRecord(out);
    append(child, out);
  }
  // This also covers the narrowing of the value length above: a value too long for that field
  // makes the whole record too long.
  if (out.size() - start > kMaxLength) throw std::length_error("the version block would outgrow its 16-bit lengths");
  writeLe16(&out[start], static_cast<std::uint16_t>(out.size() - start));
}

}  // namespace

VersionNode parseVersionNode(const Bytes& block) {
  std::size_t start = 0;
  return NodeParser(block).parse(start, block.size(), 1);
}

Bytes serializeVersionNode(const VersionNode& node) {
  Bytes out;
  append(node, out);
  return out;
}

}  // namespace zipstart
