// Room at the end of an encoder's output, for a compressor that writes into a buffer.
#pragma once

#include <cstddef>
#include <vector>

namespace zipstart {

// How much room a compressor gets at a time.
inline constexpr std::size_t kEncodedStep = 256 * 1024;

// Grows `out` by kEncodedStep bytes and returns where they start; keepWritten then drops the
// `unused` bytes the compressor left at the end.
inline char* appendRoom(std::vector<char>& out) {
  out.resize(out.size() + kEncodedStep);
  return out.data() + out.size() - kEncodedStep;
}

inline void keepWritten(std::vector<char>& out, std::size_t unused) { out.resize(out.size() - unused); }

}  // namespace zipstart
