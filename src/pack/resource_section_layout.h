// A resource tree laid out as the content of a resource section, in the order ld writes one:
// all directory tables depth first (a table, then the subtree of each of its entries in turn),
// then the data entries, then the name strings, each in the order the walk meets them, then the
// data, each starting on a multiple of 8. The same tree thus gives the same bytes as ld's.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "pack/little_endian.h"
#include "pack/resource_tree.h"

namespace zipstart {

class ResourceSectionLayout {
 public:
  // Lays out `tree` for a section that starts at `sectionRva`; data entries carry RVAs, so the
  // section must be written there. Keeps pointers to the tree's data: the tree must outlive the
  // layout, unchanged. Throws std::length_error when the section would reach past 4 GiB or a
  // directory would hold more than 65535 names or numbers.
  ResourceSectionLayout(const ResourceTree& tree, std::uint32_t sectionRva);

  // Bytes of the whole section, a multiple of 8.
  std::uint32_t size() const { return size_; }
  // Writes the section: the head, then each resource's data, streamed from its file when it
  // lies in one. Throws FileAccessError when a file cannot be read; stops early when `out`
  // fails, which the caller checks.
  void writeTo(std::ostream& out) const;

  struct Placement {
    const ResourceData* data;
    std::uint32_t offset;  // from the section's start
  };

 private:
  Bytes head_;  // tables, data entries and name strings, padded to where the first data starts
  std::vector<Placement> placements_;
  std::uint32_t size_ = 0;
};

}  // namespace zipstart
