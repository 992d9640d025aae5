/*
 * Runs one follow camera through its stages in engine frames: no target, instant snap, smoothed
 * approach, then disabled. The stages share one rig, so each begins where the last left it.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/packages/follow_camera.h"

namespace stunt {
namespace {

TEST(FollowCameraTest, TheRigCatchesUpWithItsTargetAtItsSmoothingAndOnlyWhileEnabled) {
  Engine engine;
  GameObject* target = engine.CreateObject("Car");
  auto* follow = engine.CreateObject("Rig")->AddComponent<FollowCamera>();
  follow->offset = {2.0f, 1.0f, 0.0f};
  follow->smoothing = 0.0f;
  engine.Frame();
  EXPECT_EQ(follow->transform().Position(), Vector3::Zero());  // no target: stays

  follow->target = target;
  target->transform().SetPosition({10.0f, 0.0f, 0.0f});
  engine.Frame();
  EXPECT_EQ(follow->transform().Position(), (Vector3{12.0f, 1.0f, 0.0f}));  // 0 snaps

  follow->smoothing = 2.0f;
  // The goal moves to 22 + 2 = 24 while the rig still stands at 12, which makes the gap to close
  // 12.
  target->transform().SetPosition({22.0f, 1.0f, 0.0f});
  engine.RunFor(0.5);
  // After 0.5 s at 2 per second, e^-1 of the way is left, whatever the frame rate.
  const float left = 24.0f - follow->transform().Position().x;
  EXPECT_NEAR(left, 12.0f * 0.3679f, 0.05f);

  follow->SetEnabled(false);
  const Vector3 held = follow->transform().Position();
  target->transform().SetPosition({100.0f, 0.0f, 0.0f});
  engine.RunFor(0.5);
  EXPECT_EQ(follow->transform().Position(), held);
  // Disabling stops the per-frame follow but not a direct call: 100 + 2 gives 102.
  follow->SnapToTarget();
  EXPECT_EQ(follow->transform().Position(), (Vector3{102.0f, 1.0f, 0.0f}));
}

}  // namespace
}  // namespace stunt
