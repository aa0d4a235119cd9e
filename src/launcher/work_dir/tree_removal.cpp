#include "launcher/work_dir/tree_removal.h"

#include <string>
#include <utility>
#include <vector>

#include "launcher/extraction/file_threads.h"

namespace zipstart {

namespace {

// An entry to delete, in the held directory that lists it.
struct Leaf {
  HeldDirectory* parent;
  std::wstring name;
};

// The directories below a tree's top, each held, every one listed after its parent, and every
// other entry of the tree.
struct HeldTree {
  std::vector<std::unique_ptr<HeldDirectory>> directories;
  std::vector<Leaf> leaves;
};

bool passed(Deadline deadline) { return std::chrono::steady_clock::now() >= deadline; }

// Stops the file threads when the deadline passes.
struct DeadlinePassed {};

// Lists `directory`, holding the real directories in it and noting the rest.
void addEntries(HeldDirectory& directory, HeldTree& tree) {
  for (HeldDirectory::Entry& entry : directory.entries()) {
    std::unique_ptr<HeldDirectory> below = entry.directory ? directory.openDirectory(entry.name) : nullptr;
    // A directory that is a link or a file by now is deleted as what it has become.
    if (below) {
      tree.directories.push_back(std::move(below));
    } else {
      tree.leaves.push_back({&directory, std::move(entry.name)});
    }
  }
}

}  // namespace

bool removeContents(HeldDirectory& directory, Deadline deadline) {
  HeldTree tree;
  addEntries(directory, tree);
  // Breadth first: a growing list rather than a call per level, so depth costs no stack.
  for (std::size_t next = 0; next < tree.directories.size(); ++next) {
    if (passed(deadline)) return false;
    addEntries(*tree.directories[next], tree);
  }
  try {
    runOnFileThreads(tree.leaves.size(), [&tree, deadline] {
      return [&tree, deadline](std::size_t index) {
        if (passed(deadline)) throw DeadlinePassed();
        tree.leaves[index].parent->deleteEntry(tree.leaves[index].name);
      };
    });
  } catch (const DeadlinePassed&) {
    return false;
  }
  // Deepest first: every directory comes after its parent in the list.
  while (!tree.directories.empty()) {
    if (passed(deadline)) return false;
    tree.directories.back()->remove();
    tree.directories.pop_back();
  }
  return true;
}

}  // namespace zipstart
