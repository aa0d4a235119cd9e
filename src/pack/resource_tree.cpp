#include "pack/resource_tree.h"

#include "pack/file_io.h"

namespace zipstart {

std::uint64_t ResourceData::size() const {
  if (const FileRange* range = fileRange()) return range->size;
  return std::get<Bytes>(content_).size();
}

Bytes ResourceData::read() const {
  if (const FileRange* range = fileRange()) return InputFile(range->file).read(range->offset, range->size);
  return std::get<Bytes>(content_);
}

void ResourceData::writeTo(std::ostream& out) const {
  if (const FileRange* range = fileRange()) return InputFile(range->file).copyTo(out, range->offset, range->size);
  const Bytes& bytes = std::get<Bytes>(content_);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

const ResourceTree::Names* ResourceTree::find(const ResourceId& type) const {
  const auto found = types_.find(type);
  return found == types_.end() ? nullptr : &found->second;
}

const ResourceTree::Languages* ResourceTree::find(const ResourceId& type, const ResourceId& name) const {
  const Names* names = find(type);
  if (names == nullptr) return nullptr;
  const auto found = names->find(name);
  return found == names->end() ? nullptr : &found->second;
}

const ResourceData* ResourceTree::find(const ResourceId& type, const ResourceId& name, std::uint16_t language) const {
  const Languages* languages = find(type, name);
  if (languages == nullptr) return nullptr;
  const auto found = languages->find(language);
  return found == languages->end() ? nullptr : &found->second;
}

void ResourceTree::set(const ResourceId& type, const ResourceId& name, std::uint16_t language, ResourceData data) {
  types_[type][name].insert_or_assign(language, std::move(data));
}

void ResourceTree::remove(const ResourceId& type, const ResourceId& name, std::uint16_t language) {
  const auto names = types_.find(type);
  if (names == types_.end()) return;
  const auto languages = names->second.find(name);
  if (languages == names->second.end()) return;
  languages->second.erase(language);
  if (languages->second.empty()) remove(type, name);
}

void ResourceTree::remove(const ResourceId& type, const ResourceId& name) {
  const auto names = types_.find(type);
  if (names == types_.end()) return;
  names->second.erase(name);
  if (names->second.empty()) types_.erase(names);
}

}  // namespace zipstart
