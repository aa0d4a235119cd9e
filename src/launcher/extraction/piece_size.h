// How much of an entry's data the extraction hands on at once.
#pragma once

#include <cstddef>

namespace zipstart {

// Large pieces: a big file is written in few calls, and decoded data is written from where the
// decoder put it, with no copy in between. Each decoder of each file thread holds one piece.
inline constexpr std::size_t kPieceSize = 1024 * 1024;

}  // namespace zipstart
