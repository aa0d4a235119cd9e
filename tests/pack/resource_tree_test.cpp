/*
 * Checks on trees built in memory that setting an entry replaces only the same type, name and
 * language, and that removals leave no empty name or type behind.
 */
#include "pack/resource_tree.h"

#include <gtest/gtest.h>

namespace zipstart {
namespace {

TEST(ResourceTree, SetAddsALanguageBesideTheOthersAndReplacesTheSameOne) {
  ResourceTree tree;
  tree.set(24, 1, 1031, ResourceData(Bytes{1}));
  tree.set(24, 1, 1033, ResourceData(Bytes{2}));
  tree.set(24, 1, 1031, ResourceData(Bytes{3}));
  ASSERT_EQ(tree.find(24, 1)->size(), 2u);
  EXPECT_EQ(tree.find(24, 1, 1031)->read(), Bytes{3});
  EXPECT_EQ(tree.find(24, 1, 1033)->read(), Bytes{2});
}

TEST(ResourceTree, RemovingTheLastLanguageRemovesTheNameAndThenTheType) {
  ResourceTree tree;
  tree.set(u"BINARY", 500, 0, ResourceData(Bytes{1}));
  tree.set(u"BINARY", 501, 0, ResourceData(Bytes{2}));
  // Name 500 loses its only language and goes; the type stays because 501 is still in it.
  tree.remove(u"BINARY", 500, 0);
  EXPECT_EQ(tree.find(u"BINARY", 500), nullptr);
  ASSERT_NE(tree.find(u"BINARY"), nullptr);
  tree.remove(u"BINARY", 502);  // absent: removes nothing else
  EXPECT_NE(tree.find(u"BINARY", 501), nullptr);
  tree.remove(u"BINARY", 501);
  EXPECT_EQ(tree.find(u"BINARY"), nullptr);
  EXPECT_TRUE(tree.types().empty());
}

}  // namespace
}  // namespace zipstart
