// Why reading, changing or writing a launcher image failed. Each kind is its own type so that the
// command-line tool can say "not a launcher image", "already signed" or "not an icon" without
// looking at message text; `what()` is a complete sentence fragment naming the file or field.
#pragma once

#include <stdexcept>
#include <string>

namespace zipstart {

class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file is not a PE image, is damaged, has no resources, or is laid out in a way that the
// resources cannot be rewritten without breaking it. Also raised for a damaged version block.
class ImageFormatError : public PackError {
 public:
  using PackError::PackError;
};

// The image carries a certificate table: rewriting it would break its Authenticode signature.
class SignedImageError : public PackError {
 public:
  using PackError::PackError;
};

// An icon file that is not a well-formed ICO (a cursor, a bitmap, a PNG on its own, a cut file).
class IconFormatError : public PackError {
 public:
  using PackError::PackError;
};

// A file could not be opened, read or written, or was shorter than when it was first looked at.
class FileAccessError : public PackError {
 public:
  using PackError::PackError;
};

}  // namespace zipstart
