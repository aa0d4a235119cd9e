// The CheckSum field of a PE optional header, as Windows' CheckSumMappedFile computes it.
#pragma once

#include <cstdint>
#include <istream>

namespace zipstart {

// Sums `in` from its current position to its end as 16-bit little-endian words (an odd last byte
// padded with 0), folding each carry back in, with the four bytes of the CheckSum field at
// `checksumOffset` (counted from that position) taken as 0; then adds the byte count. Reads
// 64 KiB at a time. Leaves `in` at its end, with eofbit set.
std::uint32_t peChecksum(std::istream& in, std::uint64_t checksumOffset);

}  // namespace zipstart
