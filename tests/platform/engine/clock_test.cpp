/*
 * Checks that the time scale slows game time but not real time: three 0.1 s frames at scales 1,
 * 0.1 and 0 give 0.1 + 0.01 + 0 = 0.11 s against 0.3 s.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace stunt {
namespace {

TEST(ClockTest, GameStepIsRealStepTimesSpeedReadAtFrameStart) {
  Engine engine;
  engine.Frame(0.1);
  EXPECT_DOUBLE_EQ(engine.clock().GameTime(), 0.1);
  engine.clock().SetTimeScale(0.1f);
  engine.Frame(0.1);
  EXPECT_NEAR(engine.clock().DeltaTime(), 0.01, 1e-9);
  engine.clock().SetTimeScale(0.0f);
  engine.Frame(0.1);
  EXPECT_DOUBLE_EQ(engine.clock().DeltaTime(), 0.0);
  EXPECT_NEAR(engine.clock().GameTime(), 0.11, 1e-9);
  EXPECT_NEAR(engine.clock().RealTime(), 0.3, 1e-9);
  EXPECT_EQ(engine.clock().FrameCount(), 3u);
}

}  // namespace
}  // namespace stunt
