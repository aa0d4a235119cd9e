// The system's cryptographic random generator.
#pragma once

#include <cstddef>

namespace zipstart {

// Fills `buffer` with `size` bytes from ADVAPI32's generator (RtlGenRandom). Finds the generator
// at its first call, which must come after wWinMain restricted the DLL search. Throws SystemError
// when the generator cannot be found or fails.
void fillWithSystemRandom(unsigned char* buffer, std::size_t size);

}  // namespace zipstart
