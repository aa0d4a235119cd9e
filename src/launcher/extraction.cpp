#include "launcher/extraction.h"

#include <algorithm>
#include <atomic>
#include <boost/filesystem/operations.hpp>
#include <exception>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "launcher/entry_path.h"
#include "launcher/entry_writer.h"
#include "launcher/zip/damaged_payload.h"

namespace zipstart {

namespace fs = boost::filesystem;

namespace {

constexpr unsigned kMinThreads = 2;
constexpr unsigned kMaxThreads = 8;

// Every folder an entry names or lies in, relative to the working directory. A set of paths
// orders each parent before what lies below it.
std::set<fs::path> foldersOf(const ZipStructure& structure) {
  std::set<fs::path> folders;
  for (const ZipEntry& entry : structure.entries) {
    const fs::path path = entryPath(entry.name);
    for (fs::path folder = entry.isDirectory ? path : path.parent_path(); !folder.empty();
         folder = folder.parent_path())
      folders.insert(folder);
  }
  return folders;
}

void createFolders(const ZipStructure& structure, const fs::path& workDir) {
  for (const fs::path& folder : foldersOf(structure)) {
    // The working directory starts empty: a folder there already is another name of an earlier
    // one (an 8.3 short name, a case the name check does not fold).
    if (!fs::create_directory(workDir / folder))
      throw DamagedPayload("folder \"" + folder.string() + "\" was there already: two entries name the same folder");
  }
}

// Hands out the file entries to the threads, and keeps the first failure.
class FileQueue {
 public:
  explicit FileQueue(const ZipStructure& structure) : entries_(structure.entries) {}

  // The next file entry to write, or nullptr when there is none or a thread has failed.
  const ZipEntry* next() {
    while (!failed_) {
      const std::size_t index = next_++;
      if (index >= entries_.size()) return nullptr;
      if (!entries_[index].isDirectory) return &entries_[index];
    }
    return nullptr;
  }

  void fail(std::exception_ptr error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!firstError_) firstError_ = error;
    failed_ = true;
  }

  void rethrowFirstFailure() const {
    if (firstError_) std::rethrow_exception(firstError_);
  }

 private:
  const std::vector<ZipEntry>& entries_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> failed_{false};
  std::mutex mutex_;
  std::exception_ptr firstError_;
};

void writeFiles(FileQueue& queue, const char* archive, const fs::path& workDir) {
  try {
    EntryWriter writer;
    while (const ZipEntry* entry = queue.next())
      writer.write(archive + entry->dataOffset, *entry, workDir / entryPath(entry->name));
  } catch (...) {
    queue.fail(std::current_exception());
  }
}

}  // namespace

unsigned extractionThreads() { return std::clamp(std::thread::hardware_concurrency(), kMinThreads, kMaxThreads); }

void extractArchive(PayloadView archive, const ZipStructure& structure, const fs::path& workDir) {
  createFolders(structure, workDir);
  FileQueue queue(structure);
  std::vector<std::thread> threads;
  try {
    for (unsigned count = extractionThreads(); threads.size() < count;)
      threads.emplace_back(writeFiles, std::ref(queue), archive.data, std::cref(workDir));
  } catch (...) {
    // Threads that did start stop at their next entry and are joined before the failure leaves.
    queue.fail(std::current_exception());
  }
  for (std::thread& thread : threads) thread.join();
  queue.rethrowFirstFailure();
}

}  // namespace zipstart
