// The solid layout's markers inside a ZIP archive (docs/solid-layout.md): the entry that holds
// one zstd frame with the data of many files, and the entries whose data are slices of it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zipstart::zip::solid {

// Compression methods outside the application note's table (which ends at 99), so that every
// other ZIP reader refuses these entries as unknown instead of writing wrong files.
inline constexpr std::uint16_t kStreamMethod = 0x5A53;  // the entry that holds the frame
inline constexpr std::uint16_t kMemberMethod = 0x5A4D;  // a file whose data is a slice of it
// A file whose slice holds its bytes after the x86 call filter (x86_call_filter.h), for machine
// code, where it makes the stream smaller.
inline constexpr std::uint16_t kX86MemberMethod = 0x5A58;

inline constexpr bool isMemberMethod(std::uint16_t method) {
  return method == kMemberMethod || method == kX86MemberMethod;
}

// The filter's positions and targets are 32-bit signed numbers, which reach 2 GiB.
inline constexpr std::uint64_t kMaxX86MemberSize = std::uint64_t{1} << 31;

// The stream entry's name: Windows allows no ':' in a file name, so no listed file can take it.
inline constexpr const char* kStreamName = "zipstart:solid";

// A member has no local record: its central directory record points at the stream's local
// header, and its slice of the decoded stream follows the one of the member listed before it.
// Per file that leaves only the central record, which a tree of many small files notices.

// The largest zstd window the launcher decodes: 128 MiB, which a 32-bit process can hold beside
// an image of 1 GiB. zstd allocates the whole window at once.
inline constexpr unsigned kMaxWindowLog = 27;
inline constexpr std::uint64_t kMaxWindowSize = std::uint64_t{1} << kMaxWindowLog;

}  // namespace zipstart::zip::solid
