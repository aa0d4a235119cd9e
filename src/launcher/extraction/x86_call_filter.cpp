#include "launcher/extraction/x86_call_filter.h"

#include <cstring>

#include "launcher/zip/little_endian.h"

namespace zipstart {

namespace {

constexpr unsigned char kCallOpcode = 0xE8;  // CALL rel32, the same in 32- and 64-bit code
constexpr std::size_t kCallSize = 5;         // the opcode and its 32-bit operand

std::int32_t readOperand(const char* at) {
  return static_cast<std::int32_t>(readLe32(reinterpret_cast<const unsigned char*>(at)));
}

void writeOperand(char* at, std::int32_t operand) {
  writeLe32(reinterpret_cast<std::uint8_t*>(at), static_cast<std::uint32_t>(operand));
}

// Within the range [-end, size) of targets that a call ending at `end` can reach inside the file,
// encoding turns a relative target into an absolute one by rotating the range by `end`, and
// decoding rotates it back; operands outside the range stay as they are. A rotation keeps every
// operand within the range or outside it, so decoding finds the same calls that encoding saw.
std::int64_t rotate(std::int64_t operand, std::int64_t end, std::int64_t size, X86CallFilter::Direction direction) {
  if (operand < -end || operand >= size) return operand;
  const std::int64_t span = size + end;
  if (direction == X86CallFilter::Direction::kEncode) {
    const std::int64_t absolute = operand + end;
    return absolute >= size ? absolute - span : absolute;
  }
  const std::int64_t relative = operand - end;
  return relative < -end ? relative + span : relative;
}

}  // namespace

X86CallFilter::X86CallFilter(Direction direction, std::uint64_t fileSize)
    : direction_(direction), fileSize_(static_cast<std::int64_t>(fileSize)) {}

void X86CallFilter::convert(std::vector<char>& bytes) {
  bytes.insert(bytes.begin(), heldBack_.begin(), heldBack_.end());
  heldBack_.clear();
  // Every opcode byte's operand is skipped, converted or not, so that no conversion changes a
  // byte that a later decision reads.
  std::size_t at = 0;
  while (at + kCallSize <= bytes.size()) {
    const void* found = std::memchr(bytes.data() + at, kCallOpcode, bytes.size() - kCallSize + 1 - at);
    if (!found) {
      at = bytes.size() - kCallSize + 1;
      break;
    }
    at = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    const std::int64_t end = converted_ + static_cast<std::int64_t>(at + kCallSize);
    char* operand = bytes.data() + at + 1;
    writeOperand(operand, static_cast<std::int32_t>(rotate(readOperand(operand), end, fileSize_, direction_)));
    at += kCallSize;
  }
  heldBack_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  bytes.resize(at);
  converted_ += static_cast<std::int64_t>(at);
}

}  // namespace zipstart
