#include <gtest/gtest.h>

#include "test_inputs.h"

int main(int argc, char** argv) {
  // Before gtest starts: the suites that run once per image take their list from here.
  if (!packtest::rememberInputs(argc, argv)) return 2;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
