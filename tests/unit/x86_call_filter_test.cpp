#include "launcher/extraction/x86_call_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using zipstart::X86CallFilter;

// `bytes` through a filter of `direction`, handed over in pieces of `pieceSize` bytes.
std::string filtered(const std::string& bytes, X86CallFilter::Direction direction, std::size_t pieceSize) {
  X86CallFilter filter(direction, bytes.size());
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
    std::vector<char> piece(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + pieceSize));
    filter.convert(piece);
    out.append(piece.begin(), piece.end());
  }
  const std::vector<char> rest = filter.rest();
  return out.append(rest.begin(), rest.end());
}

std::string encoded(const std::string& bytes, std::size_t pieceSize = 1 << 20) {
  return filtered(bytes, X86CallFilter::Direction::kEncode, pieceSize);
}

std::string call(std::int32_t relative) {
  std::string bytes = "\xE8";
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(static_cast<std::uint32_t>(relative) >> (8 * i) & 0xFF);
  return bytes;
}

// Random bytes, a tenth of them opcodes, and operands near the file's range.
std::string noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes;
  while (bytes.size() < size) {
    if (random() % 10 == 0)
      bytes += call(static_cast<std::int32_t>(random() % (4 * size)) - static_cast<std::int32_t>(2 * size));
    else
      bytes += static_cast<char>(random() & 0xFF);
  }
  return bytes.substr(0, size);
}

TEST(X86CallFilter, DecodingGivesBackEveryFileWhereverItsPiecesEnd) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"no bytes", ""},
      {"shorter than a call", "\xE8\x01\x02"},
      {"opcodes only", std::string(64, '\xE8')},
      {"a call at each end", call(-5) + "middle" + call(0)},
      {"the extremes of an operand", call(INT32_MIN) + call(INT32_MAX) + call(-1) + call(-15)},
      {"noise", noise(100000, 1)},
      {"dense noise", noise(4099, 2)},
  };
  for (const auto& [label, file] : files)
    for (const std::size_t encodedIn : {1, 4, 5, 7, 4096, 1 << 20})
      for (const std::size_t decodedIn : {1, 3, 6, 1 << 20}) {
        const std::string back = filtered(encoded(file, encodedIn), X86CallFilter::Direction::kDecode, decodedIn);
        EXPECT_EQ(back, file) << label << ", encoded in pieces of " << encodedIn << ", decoded in " << decodedIn;
      }
}

TEST(X86CallFilter, CallsOfOneFunctionBecomeTheSameBytes) {
  // Three calls of the function at offset 2, from offsets 10, 20 and 30: relative targets -13,
  // -23 and -33, the absolute target 2 each.
  std::string code(40, '\x90');
  for (const std::size_t at : {10, 20, 30}) code.replace(at, 5, call(2 - static_cast<std::int32_t>(at + 5)));
  const std::string out = encoded(code);
  for (const std::size_t at : {10, 20, 30}) EXPECT_EQ(out.substr(at, 5), call(2)) << "the call at " << at;
  // A target outside the file, as an import through a jump table of another file, stays as it is.
  const std::string far = std::string(8, '\x90') + call(1000);
  EXPECT_EQ(encoded(far), far);
}

}  // namespace
