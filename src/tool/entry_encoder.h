// One compression method of `pack`: compresses one file's data into memory, a piece at a time.
// The counterpart of the launcher's decoders, one file per method.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tool/compression.h"

namespace zipstart {

class EntryEncoder {
 public:
  virtual ~EntryEncoder() = default;

  // The ZIP compression method of what it writes.
  virtual std::uint16_t method() const = 0;

  // Starts a file of `size` bytes; what an earlier file left is dropped.
  virtual void begin(std::uint64_t size) = 0;

  // Compresses the next `count` bytes of the file, appending what comes out to `out`; `last` on
  // the call that ends the file, when the bytes added come to begin()'s `size`. The output
  // depends on the bytes, the level and where the pieces end: callers cut them at fixed sizes.
  virtual void add(const char* data, std::size_t count, bool last, std::vector<char>& out) = 0;
};

// A new encoder for `choice`'s method at its level. One encoder per thread.
std::unique_ptr<EntryEncoder> makeEntryEncoder(const CompressionChoice& choice);

}  // namespace zipstart
