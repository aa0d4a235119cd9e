// Which files pack runs through the x86 call filter before the solid stream: Windows programs
// and libraries of x86 or x86-64 code, judged by their headers.
#pragma once

#include <cstddef>

namespace zipstart {

// Whether the `count` bytes at `start`, a file's first ones, hold a PE header (the DOS header's
// pointer, the signature and the machine field inside them) for an i386 or x86-64 machine.
bool isX86Code(const char* start, std::size_t count);

}  // namespace zipstart
