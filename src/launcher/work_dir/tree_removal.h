// Removing a tree through handles, never by path.
#pragma once

#include <chrono>

#include "launcher/seam/system.h"

namespace zipstart {

// When a removal that may not delay the run gives up; Deadline::max() for never.
using Deadline = std::chrono::steady_clock::time_point;

// Removes everything in `directory`, leaving the directory itself. Every directory below is opened
// relative to its held parent and held until it is deleted, and every other entry is deleted
// through a handle to itself, so a link or junction is deleted as a link and a name swapped or a
// folder renamed meanwhile leads nowhere else. Works without recursion, however deep the tree;
// the files on several threads (file_threads.h). Returns false, leaving the rest, when `deadline`
// passes first. Throws SystemError at an entry it cannot delete, leaving it and others.
bool removeContents(HeldDirectory& directory, Deadline deadline = Deadline::max());

}  // namespace zipstart
