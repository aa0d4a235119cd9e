#include <gtest/gtest.h>

#include "harness/harness.h"

// Build products arrive as --launcher=PATH, --archives=PATH and so on.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  harness::rememberBuildProducts(argc, argv);
  return RUN_ALL_TESTS();
}
