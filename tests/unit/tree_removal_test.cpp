// The removal through held directories, on a tree in memory that another program changes at the
// exact moments between the removal's steps.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "launcher/work_dir/tree_removal.h"

namespace {

// A directory, a file or a link (a junction: deleted as itself, never entered).
struct Node {
  enum Kind { kFile, kDirectory, kLink };
  Node(Kind kind, Node* parent = nullptr, std::wstring name = {}) : kind(kind), parent(parent), name(std::move(name)) {}
  Kind kind;
  std::map<std::wstring, std::shared_ptr<Node>> children;
  Node* parent;
  std::wstring name;
};

// What Windows says to a call a system does not offer.
constexpr std::uint32_t kNotSupported = 50;

// The tree's lock, and what another program does just before an entry is opened by name.
struct Race {
  std::mutex lock;
  std::function<void(const std::wstring& name)> beforeOpening = [](const std::wstring&) {};
};

std::shared_ptr<Node> add(Node& parent, const std::wstring& name, Node::Kind kind) {
  auto child = std::make_shared<Node>(kind, &parent, name);
  parent.children[name] = child;
  return child;
}

void detach(Node& node) {
  if (node.parent) node.parent->children.erase(node.name);  // may free `node`
}

// Held as Windows holds a directory by its handle: the same directory wherever its name goes.
class MemoryDirectory : public zipstart::HeldDirectory {
 public:
  MemoryDirectory(Race& race, std::shared_ptr<Node> node) : race_(race), node_(std::move(node)) {}

  std::vector<Entry> entries() override {
    const std::lock_guard<std::mutex> held(race_.lock);
    std::vector<Entry> entries;
    for (const auto& [name, child] : node_->children) entries.push_back({name, child->kind == Node::kDirectory});
    return entries;
  }

  std::unique_ptr<HeldDirectory> openDirectory(const std::wstring& name) override {
    race_.beforeOpening(name);
    const std::lock_guard<std::mutex> held(race_.lock);
    const auto found = node_->children.find(name);
    if (found == node_->children.end() || found->second->kind != Node::kDirectory) return nullptr;
    return std::make_unique<MemoryDirectory>(race_, found->second);
  }

  std::unique_ptr<HeldDirectory> createDirectory(const std::wstring& name) override {
    const std::lock_guard<std::mutex> held(race_.lock);
    if (node_->children.count(name)) throw zipstart::SystemError(zipstart::kErrorAlreadyExists, "creating", name);
    return std::make_unique<MemoryDirectory>(race_, add(*node_, name, Node::kDirectory));
  }

  // Not written to: the removal only deletes.
  std::unique_ptr<zipstart::CreatedFile> createFile(const std::wstring&) override {
    throw zipstart::SystemError(kNotSupported, "creating a file");
  }

  void deleteEntry(const std::wstring& name) override {
    race_.beforeOpening(name);
    const std::lock_guard<std::mutex> held(race_.lock);
    const auto found = node_->children.find(name);
    if (found == node_->children.end()) return;
    if (!found->second->children.empty()) throw zipstart::SystemError(145, "deleting", name);
    node_->children.erase(found);
  }

  void remove() override {
    const std::lock_guard<std::mutex> held(race_.lock);
    if (!node_->children.empty()) throw zipstart::SystemError(145, "deleting a directory");
    detach(*node_);
    node_.reset();
  }

 private:
  Race& race_;
  std::shared_ptr<Node> node_;
};

// Between the listing and the open, another program replaces a directory of the tree: by a
// junction to a folder outside, or by a file. The removal deletes what is there as what it is,
// and the folder outside keeps everything.
TEST(TreeRemovalTest, DeletesWhatWasSwappedInAsItselfAndNothingOutside) {
  for (const Node::Kind swappedIn : {Node::kLink, Node::kFile}) {
    Race race;
    const auto top = std::make_shared<Node>(Node::kDirectory);
    const auto outside = std::make_shared<Node>(Node::kDirectory);
    add(*add(*outside, L"Vendor", Node::kDirectory), L"app.exe", Node::kFile);
    add(*add(*top, L"sub", Node::kDirectory), L"setup.dll", Node::kFile);
    add(*top, L"setup.exe", Node::kFile);
    race.beforeOpening = [&](const std::wstring& name) {
      if (name != L"sub") return;
      const std::lock_guard<std::mutex> held(race.lock);
      top->children.erase(L"sub");
      add(*top, L"sub", swappedIn);
    };
    MemoryDirectory held(race, top);

    EXPECT_TRUE(zipstart::removeContents(held));

    EXPECT_TRUE(top->children.empty());
    ASSERT_EQ(outside->children.count(L"Vendor"), 1u);
    EXPECT_EQ(outside->children[L"Vendor"]->children.count(L"app.exe"), 1u);
  }
}

// Far deeper than a removal that recursed once per level could go on the launcher's 1 MiB stack.
TEST(TreeRemovalTest, RemovesATreeAHundredThousandLevelsDeep) {
  Race race;
  const auto top = std::make_shared<Node>(Node::kDirectory);
  Node* deepest = top.get();
  for (int level = 0; level < 100000; ++level) deepest = add(*deepest, L"d", Node::kDirectory).get();
  add(*deepest, L"file.txt", Node::kFile);
  MemoryDirectory held(race, top);

  EXPECT_TRUE(zipstart::removeContents(held));

  EXPECT_TRUE(top->children.empty());
}

TEST(TreeRemovalTest, LeavesTheRestOnceTheDeadlinePassed) {
  Race race;
  const auto top = std::make_shared<Node>(Node::kDirectory);
  add(*add(*top, L"sub", Node::kDirectory), L"setup.dll", Node::kFile);
  MemoryDirectory held(race, top);

  EXPECT_FALSE(zipstart::removeContents(held, std::chrono::steady_clock::now()));

  EXPECT_EQ(top->children.count(L"sub"), 1u);
}

}  // namespace
