// The run's folders as Windows holds them: what sharing refuses while they are held, a removal
// through handles however deep the tree, and a sweep that touches only what it held at the claim.
#include <windows.h>

#include <gtest/gtest.h>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <string>

#include "launcher/work_dir/tree_removal.h"
#include "launcher/work_dir/work_dir.h"
#include "platform/held_directory.h"
#include "platform/held_folder.h"
#include "platform/private_directory.h"
#include "platform/relative_open.h"
#include "platform/run_remains.h"

namespace fs = boost::filesystem;

namespace {

fs::path freshFolder(const char* name) {
  const fs::path folder = fs::current_path() / "platform-temp" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

bool renames(const fs::path& from) {
  const fs::path to = from.parent_path() / (from.filename().wstring() + L"-renamed");
  if (!MoveFileW(from.c_str(), to.c_str())) return false;
  MoveFileW(to.c_str(), from.c_str());
  return true;
}

// Another program of the user tries to rename the temporary directory or the run's directory away
// while they are held: sharing refuses both. The setup can still make the run's directory its
// current directory and write in it.
TEST(HeldDirectoryTest, NeitherTheFolderNorTheWorkingDirectoryCanBeRenamedWhileHeld) {
  const fs::path folder = freshFolder("held") / "temp";
  fs::create_directories(folder);
  auto parent = std::make_unique<zipstart::WindowsHeldFolder>(folder);
  std::unique_ptr<zipstart::PrivateDirectory> workDir = zipstart::createPrivateDirectory(*parent, L"work");

  EXPECT_FALSE(renames(folder));
  EXPECT_FALSE(renames(folder / "work"));
  const fs::path current = fs::current_path();
  EXPECT_TRUE(SetCurrentDirectoryW((folder / "work").c_str()));
  fs::current_path(current);
  fs::ofstream(folder / "work" / "setup.exe") << "x";

  EXPECT_TRUE(zipstart::removeContents(*workDir));
  workDir->remove();
  EXPECT_FALSE(fs::exists(folder / "work"));
  parent.reset();
  EXPECT_TRUE(renames(folder)) << "the test's rename does not work at all";
}

// Created level by level relative to the one above. Wine resolves every relative open through the
// whole Unix path, so a tree thousands of levels deep takes minutes there; the seam test of the
// removal goes a hundred thousand levels deep.
TEST(HeldDirectoryTest, RemovesADeepTreeThroughHandles) {
  constexpr int kLevels = 300;
  const fs::path folder = freshFolder("deep");
  const zipstart::WindowsHeldFolder parent(folder);
  std::unique_ptr<zipstart::PrivateDirectory> workDir = zipstart::createPrivateDirectory(parent, L"work");
  zipstart::OwnedHandle level;
  ASSERT_EQ(zipstart::openRelative({parent.handle(), L"work", FILE_TRAVERSE, zipstart::kHeldDirectoryShare, FILE_OPEN,
                                    FILE_DIRECTORY_FILE},
                                   level),
            0u);
  for (int depth = 0; depth < kLevels; ++depth) {
    zipstart::OwnedHandle below;
    ASSERT_EQ(
        zipstart::openRelative(
            {level.get(), L"d", FILE_TRAVERSE, zipstart::kHeldDirectoryShare, FILE_CREATE, FILE_DIRECTORY_FILE}, below),
        0u)
        << depth;
    level = std::move(below);
  }
  zipstart::OwnedHandle file;
  ASSERT_EQ(zipstart::openRelative({level.get(), L"setup.dll", GENERIC_WRITE, 0, FILE_CREATE, 0}, file), 0u);
  file.reset();
  level.reset();

  EXPECT_TRUE(zipstart::removeContents(*workDir));
  workDir->remove();

  EXPECT_TRUE(fs::is_empty(folder));
}

// A marker whose directory is missing at the claim is claimed alone; a directory that appears
// under that name afterwards is left as it is, and only the marker goes.
TEST(HeldDirectoryTest, TheSweepLeavesADirectoryThatAppearsAfterTheClaim) {
  const fs::path folder = freshFolder("late-directory");
  const zipstart::WindowsHeldFolder parent(folder);
  const std::unique_ptr<zipstart::PrivateDirectory> own = zipstart::createPrivateDirectory(parent, L"own");
  fs::ofstream(folder / "0123-4567-89ab-cdef.zipstart-run", std::ios::binary) << zipstart::kRunMarkerText;

  std::unique_ptr<zipstart::ClaimedRemains> claimed =
      zipstart::claimRemains(parent.handle(), parent.path(), L"0123-4567-89ab-cdef.zipstart-run",
                             L"0123-4567-89ab-cdef", zipstart::kRunMarkerText, own->protection());
  ASSERT_TRUE(claimed);
  EXPECT_EQ(claimed->directory(), nullptr);
  fs::create_directories(folder / "0123-4567-89ab-cdef");
  fs::ofstream(folder / "0123-4567-89ab-cdef" / "precious.txt") << "x";
  claimed->deleteBoth();
  claimed.reset();

  EXPECT_FALSE(fs::exists(folder / "0123-4567-89ab-cdef.zipstart-run"));
  EXPECT_TRUE(fs::exists(folder / "0123-4567-89ab-cdef" / "precious.txt"));
}

}  // namespace
