/*
 * Steps an engine in tenths of a second and checks when an Animation or ParticleEffect stops by
 * itself, loops, holds still or is cut off by its object.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/ui/animation.h"
#include "platform/ui/particle_effect.h"

namespace stunt {
namespace {

constexpr double kStep = 0.1;

struct AnimationFixture : ::testing::Test {
  Engine engine;
  GameObject* object = engine.CreateObject("ramp");
  Animation* animation = object->AddComponent<Animation>();

  void SetUp() override {
    animation->length = 1.0;
    engine.Frame(kStep);  // Start has run
  }
};

TEST_F(AnimationFixture, StopsByItselfAfterItsLengthOfGameTime) {
  animation->Play();
  // Nine frames make 0.9 seconds, short of the length of 1.0. Two more make 1.1, so neither check
  // sits on the boundary, where rounding of the summed steps could decide.
  engine.RunFrames(9, kStep);
  EXPECT_TRUE(animation->IsPlaying());
  engine.RunFrames(2, kStep);
  EXPECT_FALSE(animation->IsPlaying());
}

TEST_F(AnimationFixture, LoopingWrapsAndAStoppedClockHoldsIt) {
  animation->loop = true;
  animation->Play();
  engine.RunFrames(15, kStep);
  EXPECT_TRUE(animation->IsPlaying());
  // Fifteen frames are 1.5 seconds, which wraps to 0.5 in a length of 1.0.
  EXPECT_NEAR(animation->time(), 0.5, 1e-9);
  engine.clock().SetTimeScale(0.0f);
  engine.RunFrames(10, kStep);
  EXPECT_NEAR(animation->time(), 0.5, 1e-9);
}

TEST_F(AnimationFixture, ParticleEffectEndsAfterItsDurationAndWithItsObject) {
  auto* sparks = engine.CreateObject("sparks")->AddComponent<ParticleEffect>();
  EXPECT_TRUE(sparks->IsPlaying());  // plays when it becomes active
  sparks->duration = 0.5;
  engine.RunFrames(7, kStep);
  EXPECT_FALSE(sparks->IsPlaying());

  // A duration of zero means no end: the effect still plays after 50 frames, or 5 seconds.
  sparks->duration = 0.0;
  sparks->Play();
  engine.RunFrames(50, kStep);
  EXPECT_TRUE(sparks->IsPlaying());
  sparks->gameObject()->SetActive(false);
  EXPECT_FALSE(sparks->IsPlaying());
  sparks->Play();  // ignored while inactive
  EXPECT_FALSE(sparks->IsPlaying());
}

}  // namespace
}  // namespace stunt
