// The nested records a version resource (VS_VERSIONINFO) is made of: each has a key, a value
// that is binary or UTF-16 text, and children.
#pragma once

#include <string>
#include <vector>

#include "pack/little_endian.h"

namespace zipstart {

struct VersionNode {
  std::u16string key;
  // Text values are UTF-16 with their terminating NUL, and their length field counts characters;
  // binary ones count bytes. Blocks that only hold children are marked as text, as windres does.
  bool isText = false;
  Bytes value;
  std::vector<VersionNode> children;
};

// Parses the record that starts `block`. Throws ImageFormatError when a length runs past its
// parent, a key has no terminator, or records nest deeper than a version block does.
VersionNode parseVersionNode(const Bytes& block);

// The record as windres writes it: each record starts on a multiple of 4, its key and its value
// are each padded to one, and its length ends with its last child or value, without padding.
// Throws std::length_error when a record would outgrow its 16-bit length.
Bytes serializeVersionNode(const VersionNode& node);

}  // namespace zipstart
