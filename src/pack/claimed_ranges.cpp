#include "pack/claimed_ranges.h"

#include <iterator>

namespace zipstart {

bool ClaimedRanges::claim(std::uint64_t offset, std::uint64_t size) {
  if (size == 0) return true;
  const std::uint64_t end = offset + size;
  const auto after = ends_.lower_bound(offset);
  if (after != ends_.end() && after->first < end) return false;
  if (after != ends_.begin() && std::prev(after)->second > offset) return false;
  ends_.emplace_hint(after, offset, end);
  return true;
}

}  // namespace zipstart
