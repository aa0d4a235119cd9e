// The resources of an image as a tree: type, then name, then language, then the data. Data is
// either held in memory or is a byte range of a file, so that a payload of any size is only ever
// streamed from where it lies.
#pragma once

#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <variant>

#include "pack/little_endian.h"

namespace zipstart {

// A type or a name: a number or a UTF-16 string. Orders as a resource directory lists its
// entries: names first, by UTF-16 code units, then numbers in ascending order.
class ResourceId {
 public:
  // Implicit, so that a number or a name stands for itself: tree.find(16, 1), tree.find(u"BINARY").
  ResourceId(std::uint16_t number) : value_(number) {}
  ResourceId(std::u16string name) : value_(std::move(name)) {}
  ResourceId(const char16_t* name) : value_(std::u16string(name)) {}

  bool isName() const { return value_.index() == 0; }
  const std::u16string& name() const { return std::get<std::u16string>(value_); }
  std::uint16_t number() const { return std::get<std::uint16_t>(value_); }

  friend bool operator<(const ResourceId& left, const ResourceId& right) { return left.value_ < right.value_; }
  friend bool operator==(const ResourceId& left, const ResourceId& right) { return left.value_ == right.value_; }

 private:
  // A variant orders by alternative first: names before numbers.
  std::variant<std::u16string, std::uint16_t> value_;
};

// `size` bytes of `file` from `offset`. The file must still hold them when they are written.
struct FileRange {
  boost::filesystem::path file;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

class ResourceData {
 public:
  explicit ResourceData(Bytes bytes, std::uint32_t codePage = 0) : content_(std::move(bytes)), codePage_(codePage) {}
  explicit ResourceData(FileRange range, std::uint32_t codePage = 0)
      : content_(std::move(range)), codePage_(codePage) {}

  std::uint64_t size() const;
  // The code page of the data entry; ld and windres write 0.
  std::uint32_t codePage() const { return codePage_; }
  // The range of a file the data lies in; null when it is held in memory.
  const FileRange* fileRange() const { return std::get_if<FileRange>(&content_); }

  // All the bytes in memory: for the small resources (version block, icons), not for a payload.
  // Throws FileAccessError when a file range cannot be read.
  Bytes read() const;
  // Streams the bytes to `out`. Throws FileAccessError when a file range cannot be read; stops
  // early when `out` fails, which the caller checks.
  void writeTo(std::ostream& out) const;

 private:
  std::variant<Bytes, FileRange> content_;
  std::uint32_t codePage_;
};

class ResourceTree {
 public:
  using Languages = std::map<std::uint16_t, ResourceData>;
  using Names = std::map<ResourceId, Languages>;
  using Types = std::map<ResourceId, Names>;

  const Types& types() const { return types_; }

  // Null when absent.
  const Names* find(const ResourceId& type) const;
  const Languages* find(const ResourceId& type, const ResourceId& name) const;
  const ResourceData* find(const ResourceId& type, const ResourceId& name, std::uint16_t language) const;

  // Adds the resource or replaces its data.
  void set(const ResourceId& type, const ResourceId& name, std::uint16_t language, ResourceData data);

  // Remove a resource in one language or in all; a name or type left empty goes as well, since a
  // resource directory has no empty subdirectories. Removing what is absent does nothing.
  void remove(const ResourceId& type, const ResourceId& name, std::uint16_t language);
  void remove(const ResourceId& type, const ResourceId& name);

 private:
  Types types_;
};

}  // namespace zipstart
