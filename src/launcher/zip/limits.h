// What the launcher accepts of an archive beyond the format's own rules, each with its reason.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zipstart::limits {

// Entries in one archive. The launcher and its extractor keep about half a KiB per entry (this
// check's description, two copies of every header, map nodes): 262,144 entries take some 128 MiB
// of the 32-bit process's 2 GiB, which also hold the archive itself. That is four times what an
// archive without Zip64 records can list (65,535) and far more files than a setup ships. The
// count is checked before anything is allocated for the entries.
inline constexpr std::uint64_t kMaxEntries = std::uint64_t{1} << 18;

// "Version needed to extract" 6.3 is the newest the extractor reads: it is what zstd entries
// (method 93) ask for. Later versions stand for features it does not know; the methods and the
// encryption that 6.3 also stands for are refused on their own.
inline constexpr std::uint16_t kMaxVersionNeeded = 63;

// Bytes tolerated after the end record: tools that write to a pipe pad their output to a block
// (bsdtar to 10 KiB), as ZIP readers tolerate. More than that is not padding.
inline constexpr std::size_t kMaxTrailingBytes = 0x10000;

}  // namespace zipstart::limits
