// Byte ranges that structures have been read from, so that no two of them share a byte: what a
// reader walks is then bounded by the size of what it walks.
#pragma once

#include <cstdint>
#include <map>

namespace zipstart {

class ClaimedRanges {
 public:
  // Claims the `size` bytes from `offset` (an empty range claims nothing); false, claiming
  // nothing, when any of them belongs to an earlier claim.
  bool claim(std::uint64_t offset, std::uint64_t size);

 private:
  std::map<std::uint64_t, std::uint64_t> ends_;  // each claim's end, by its start
};

}  // namespace zipstart
