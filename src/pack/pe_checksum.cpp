#include "pack/pe_checksum.h"

#include <algorithm>

#include "pack/file_io.h"

namespace zipstart {

namespace {

constexpr std::uint64_t kFieldSize = 4;

std::uint32_t fold(std::uint32_t sum) { return (sum & 0xFFFF) + (sum >> 16); }

}  // namespace

std::uint32_t peChecksum(std::istream& in, std::uint64_t checksumOffset) {
  static_assert(kChunkSize % 2 == 0, "a word must not straddle two chunks");
  Bytes chunk(kChunkSize);
  std::uint32_t sum = 0;
  std::uint64_t position = 0;
  while (in) {
    in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    const auto size = static_cast<std::size_t>(in.gcount());
    if (size == 0) break;
    // Blank out whatever part of the field lies in this chunk.
    for (std::uint64_t at = std::max(checksumOffset, position);
         at < checksumOffset + kFieldSize && at < position + size; ++at)
      chunk[static_cast<std::size_t>(at - position)] = 0;
    if (size % 2 != 0) chunk[size] = 0;
    for (std::size_t at = 0; at < size; at += 2) sum = fold(sum + readLe16(&chunk[at]));
    position += size;
  }
  return static_cast<std::uint32_t>(fold(sum) + position);
}

}  // namespace zipstart
