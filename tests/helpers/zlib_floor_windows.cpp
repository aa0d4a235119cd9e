#include <windows.h>

#include <string>

#include "zlib_floor_files.h"

namespace floor_files {

namespace {

std::wstring wide(const std::string& utf8) {
  std::wstring text(utf8.size(), L'\0');
  text.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                           text.data(), static_cast<int>(text.size()))));
  return text;
}

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

[[noreturn]] void failCall(const std::string& what) { fail(what + " (error " + std::to_string(GetLastError()) + ")"); }

}  // namespace

MappedFile::MappedFile(const std::string& path) {
  const HANDLE file =
      CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  LARGE_INTEGER size = {};
  if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size)) failCall("cannot open " + path);
  const HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  CloseHandle(file);
  if (!mapping) failCall("cannot map " + path);
  data_ = static_cast<const unsigned char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  CloseHandle(mapping);
  if (!data_) failCall("cannot map " + path);
  size_ = static_cast<std::size_t>(size.QuadPart);
}

MappedFile::~MappedFile() { UnmapViewOfFile(data_); }

NewFile::NewFile(const std::string& path)
    : path_(path),
      handle_(reinterpret_cast<std::intptr_t>(
          CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr))) {
  if (handleOf(handle_) == INVALID_HANDLE_VALUE) failCall("cannot create " + path);
}

NewFile::~NewFile() {
  if (open_) CloseHandle(handleOf(handle_));
}

void NewFile::write(const unsigned char* data, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    if (!WriteFile(handleOf(handle_), data, chunk, &written, nullptr) || written == 0)
      failCall("cannot write " + path_);
    data += written;
    size -= written;
  }
}

void NewFile::close() {
  open_ = false;
  if (!CloseHandle(handleOf(handle_))) failCall("cannot close " + path_);
}

void makeFolder(const std::string& path) {
  if (!CreateDirectoryW(wide(path).c_str(), nullptr)) failCall("cannot create " + path);
}

void removeFile(const std::string& path) {
  if (!DeleteFileW(wide(path).c_str())) failCall("cannot delete " + path);
}

void removeFolder(const std::string& path) {
  if (!RemoveDirectoryW(wide(path).c_str())) failCall("cannot delete " + path);
}

}  // namespace floor_files
