#include "pack/file_io.h"

#include <Poco/Exception.h>

#include <algorithm>

#include "pack/pack_error.h"

namespace zipstart {

namespace {

std::string cannotRead(const boost::filesystem::path& path) { return "cannot read " + path.string(); }

}  // namespace

void openFile(Poco::FileIOS& stream, const boost::filesystem::path& path, std::ios::openmode mode) {
  try {
    stream.open(path.string(), mode | std::ios::binary);
  } catch (const Poco::Exception& error) {
    throw FileAccessError("cannot open " + path.string() + ": " + error.message());
  }
}

InputFile::InputFile(const boost::filesystem::path& path) : path_(path) {
  openFile(stream_, path, std::ios::in);
  stream_.seekg(0, std::ios::end);
  const std::streamoff end = stream_.tellg();
  if (end < 0) throw FileAccessError(cannotRead(path));
  size_ = static_cast<std::uint64_t>(end);
}

Bytes InputFile::read(std::uint64_t offset, std::size_t size) {
  Bytes bytes(size);
  seek(offset);
  readInto(bytes.data(), size);
  return bytes;
}

void InputFile::copyTo(std::ostream& out, std::uint64_t offset, std::uint64_t size) {
  Bytes chunk(static_cast<std::size_t>(std::min<std::uint64_t>(size, kChunkSize)));
  seek(offset);
  for (std::uint64_t left = size; left > 0 && out;) {
    const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
    readInto(chunk.data(), part);
    out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(part));
    left -= part;
  }
}

void InputFile::seek(std::uint64_t offset) {
  stream_.clear();
  stream_.seekg(static_cast<std::streamoff>(offset));
  if (!stream_) throw FileAccessError(cannotRead(path_));
}

void InputFile::readInto(std::uint8_t* buffer, std::size_t size) {
  stream_.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(size));
  if (static_cast<std::size_t>(stream_.gcount()) != size)
    throw FileAccessError(path_.string() + " is shorter than expected");
}

void checkWritten(const std::ostream& out, const boost::filesystem::path& path) {
  if (!out) throw FileAccessError("cannot write " + path.string());
}

void writeZeros(std::ostream& out, std::uint64_t count) {
  for (; count > 0; --count) out.put('\0');
}

}  // namespace zipstart
