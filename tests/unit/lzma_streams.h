// One text as raw LZMA data in both forms a ZIP entry holds (lc 3, lp 0, pb 2, a 64 KiB
// dictionary): Python's lzma module wrote the one with the end marker; the one without is the
// packed stream of a .7z archive that 7z made of the same text (-m0=LZMA:d=64k), which ends at the
// known size.
#pragma once

#include <string>

namespace lzma_streams {

inline std::string text() {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "hello hello hello LZMA world\n";
  return text;
}

inline const std::string kWithEndMarker(
    "\x00\x34\x19\x49\xEE\x8D\xE9\x50\x95\xD9\x06\x73\xF1\x31\x6D\x1B\xD8\x4C\xBD\x1C\xAB\x0D\xF4\x12\x6E\x55\x06"
    "\xBF\x85\x5B\xC4\xF7\x95\x70\x97\xFF\xFF\xA1\x88\x00\x00",
    41);

inline const std::string kWithoutEndMarker(
    "\x00\x34\x19\x49\xEE\x8D\xE9\x50\x95\xD9\x06\x73\xF1\x31\x6D\x1B\xD8\x4C\xBD\x1C\xAB\x0D\xF4\x12\x6E\x55\x06"
    "\xBF\x85\x5B\xC4\xF6\xB8\xDA\x00",
    35);

}  // namespace lzma_streams
