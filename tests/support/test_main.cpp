// The tests' main: the engine is set up as the programs set it up (platform/host/set_up.h),
// then GoogleTest runs.
#include <gtest/gtest.h>

#include "platform/host/set_up.h"

int main(int argc, char** argv) {
  ll::setUpEngine();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
