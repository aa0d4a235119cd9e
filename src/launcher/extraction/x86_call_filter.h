// The x86 call filter of the solid layout (docs/solid-layout.md#the-x86-call-filter): in a
// program's machine code, each CALL's target is stored relative to where the call lies, so calls
// of one function differ everywhere; stored as positions in the file instead, they repeat, and the
// solid stream's compressor finds them. Packing encodes a file of x86 or x86-64 code, extraction
// decodes it; the two directions are exact inverses for any bytes, code or not.
#pragma once

#include <cstdint>
#include <vector>

namespace zipstart {

class X86CallFilter {
 public:
  enum class Direction { kEncode, kDecode };

  // For one file of `fileSize` bytes, whose bytes are then converted in order.
  X86CallFilter(Direction direction, std::uint64_t fileSize);

  // Converts `bytes`, the file's next ones, in place, after putting back in front of them what
  // the call before held back; holds back (removes from the end) the at most 4 bytes that may
  // still begin a call whose operand has not arrived.
  void convert(std::vector<char>& bytes);

  // What is held back once the file's last bytes were converted: at most 4 bytes, which begin no
  // call, handed on as they are.
  std::vector<char> rest() { return std::move(heldBack_); }

 private:
  const Direction direction_;
  const std::int64_t fileSize_;
  std::int64_t converted_ = 0;  // the file offset of what convert() gets next, held bytes included
  std::vector<char> heldBack_;
};

}  // namespace zipstart
