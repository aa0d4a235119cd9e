/*
 * Follows a file's headers from the DOS header to the PE machine field, checking that each lies
 * within the given bytes before reading it.
 */
#include "tool/x86_code.h"

#include <cstdint>

#include "launcher/zip/little_endian.h"
#include "pack/pe_format.h"

namespace zipstart {

bool isX86Code(const char* start, std::size_t count) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(start);
  if (count < pe::kDosHeaderSize || readLe16(bytes) != pe::kDosMagic) return false;
  const std::uint32_t header = readLe32(bytes + pe::kNewHeaderPointer);
  // The first test keeps the unsigned subtraction from wrapping; the 2 is the machine field's
  // width.
  if (header > count || count - header < pe::kSignatureSize + pe::kMachine + 2) return false;
  if (readLe32(bytes + header) != pe::kSignature) return false;
  const std::uint16_t machine = readLe16(bytes + header + pe::kSignatureSize + pe::kMachine);
  return machine == pe::kMachineI386 || machine == pe::kMachineAmd64;
}

}  // namespace zipstart
