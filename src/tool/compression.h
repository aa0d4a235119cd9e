// How `pack` compresses a folder: the --compress methods, each with its range of --level.
#pragma once

#include <optional>
#include <string>

namespace zipstart {

enum class Compression {
  kDeflate,  // one deflated ZIP entry per file, as every ZIP reader extracts
  kZstd,     // one zstd-compressed entry (method 93) per file
  kSolid,    // every file's data in one zstd stream (docs/solid-layout.md)
};

struct CompressionMethod {
  Compression kind;
  const char* name;  // the --compress value
  int lowestLevel;
  int highestLevel;
  int defaultLevel;
  const char* levelLimit;  // why the range ends where it does, for the refusal of a level beyond it
};

// A method with its level, as packing uses them.
struct CompressionChoice {
  const CompressionMethod* method;
  int level;
};

// The method named `name`; throws ToolError naming the methods there are.
const CompressionMethod& compressionNamed(const std::string& name);

// The row of `kind`.
const CompressionMethod& compressionOf(Compression kind);

// The method a folder is packed with when --compress is not given.
const CompressionMethod& defaultCompression();

// "deflate|zstd|solid", for the usage.
std::string compressionNames();

// "deflate 1-9 (6), zstd 1-19 (19), solid 1-22 (19)": each method's levels and its default, for
// the help.
std::string compressionLevels();

// `method` with `level`, or with its default level when none is given. Throws ToolError for a level
// that is not a whole number within the method's range, naming the range.
CompressionChoice chooseCompression(const CompressionMethod& method, const std::optional<std::string>& level);

}  // namespace zipstart
