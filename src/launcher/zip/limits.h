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

// The largest window an LZMA entry may need: its dictionary, or its uncompressed size when that is
// smaller (a distance never reaches back further). Each file thread decodes with a window of its
// own, so eight threads hold 256 MiB at most, which the 32-bit process has beside a 1 GiB image.
// 7-Zip's default dictionary is 16 MiB; larger ones are refused before anything is written.
inline constexpr std::uint64_t kMaxLzmaWindow = std::uint64_t{32} << 20;

// Bytes tolerated after the end record: tools that write to a pipe pad their output to a block
// (bsdtar to 10 KiB), as ZIP readers tolerate. More than that is not padding.
inline constexpr std::size_t kMaxTrailingBytes = 0x10000;

}  // namespace zipstart::limits
