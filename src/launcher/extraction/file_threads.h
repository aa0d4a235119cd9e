// Work on many files spread over a few threads.
#pragma once

#include <cstddef>
#include <functional>

namespace zipstart {

// How many threads work on files: at least two even on one core, since most of a file's cost is
// the system's (creating, closing, deleting: an on-access scanner looks at a file when it is
// closed), not the processor's; at most eight, so the memory in flight stays small.
unsigned fileThreads();

// Work on item `index`; one worker per thread, so it may keep state of its own (a buffer).
using FileWorker = std::function<void(std::size_t index)>;

// Runs a worker made by `newWorker` on each of fileThreads() threads, which share the items
// 0 .. count-1 between them, each item once. After the first exception no thread starts another
// item; once all threads have ended, that exception is rethrown. Items already done stay done.
void runOnFileThreads(std::size_t count, const std::function<FileWorker()>& newWorker);

}  // namespace zipstart
