#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/quaternion.h"
#include "platform/engine/ref.h"
#include "platform/engine/turn_memo.h"

namespace stunt {

// A decorative stunt plane that flies itself: with the propeller running it
// spins the propeller and flies straight ahead along its own z axis. On a
// keyboard it can be steered, and its control surfaces follow the keys:
//
//   key     held: plane            surfaces (watched angle)     not held
//   up      pitch x +200 deg/s     back wings -100 (WingBR)      back wings back up
//   down    pitch x -200           back wings +100 (WingBR)      back wings back down
//   left    roll z +200            WingFR -100, WingFL +100      both back
//   right   roll z -200            WingFL -100, WingFR +100      both back
//   a       yaw y -200             tail +100 (y)                 tail back
//   d       yaw y +200             tail -100 (y)                 tail back
//   s       pressed: smoke trail on or off
//
// A surface turns at 100 deg/s only while its watched angle stays inside the
// key's window, so it stops near +-35..40 degrees; the not-held turns bring it
// back the same way, and together they hold it around its neutral angle. While
// a key is held the watched angle is written to the console each frame.
// Rates are per second of game time. On a phone no key is ever held, so the
// plane flies straight on with its surfaces at rest.
class EdgePlaneControl : public Component {
 public:
  static constexpr float kPropellerDegreesPerSecond = 5000.0f;
  static constexpr float kSpeed = 40.0f;
  static constexpr float kPlaneDegreesPerSecond = 200.0f;
  static constexpr float kSurfaceDegreesPerSecond = 100.0f;
  static constexpr int kSteeringKeys = 6;

  const ClassBindings* GetBindings() const override;
  void Update() override;

  bool propRunning = true;
  bool smokeIsOn = false;
  Ref<GameObject> propOff;
  Ref<GameObject> propOn;
  Ref<GameObject> smoke;
  Ref<GameObject> WingFR;
  Ref<GameObject> WingFL;
  Ref<GameObject> WingBR;
  Ref<GameObject> WingBL;
  Ref<GameObject> tail;
  Ref<GameObject> plane;

 private:
  void RunPropeller(float dt);
  void SteerByKeys(float dt);
  void ToggleSmoke();
  static constexpr size_t kSurfaces = 5;
  // Notes which object each surface field names and that object's transform
  // version (every write to its local values adds to it); while both stand,
  // the surfaces' rotations are the ones noted.
  void StampSurfaces();
  bool SurfacesAsStamped() const;
  // The local rotations of the control surfaces, identity for a missing one.
  std::array<Quaternion, kSurfaces> SurfacePose() const;

  // Whether each steering key was held last frame, for the line written when
  // one is let go.
  std::array<bool, kSteeringKeys> wasHeld_{};
  // With no key held, a frame's surface turns depend only on the surfaces'
  // rotations and the frame's time step. When the last frame held no key and
  // left every surface exactly where it found it (turns that cancel out, or
  // none), a frame with the same step and the same rotations does the same
  // again, so it is skipped. The surfaces are told apart by their stamp: the
  // same objects with the same transform versions have the same rotations.
  TurnMemo propellerTurn_;
  bool surfacesAtRest_ = false;
  float restStep_ = 0.0f;
  std::array<Ref<GameObject>, kSurfaces> restParts_{};
  std::array<uint64_t, kSurfaces> restVersions_{};
};

}  // namespace stunt
