#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

class Camera;
class GameObject;
class Rigidbody;
class VehicleController;

// The nitro boost of one vehicle. While `IsNosRun` is set (the HUD's nitro
// button, through GamePlayManager::NosDown) each physics step pushes the
// vehicle forward until it reaches `maxVelocity` and widens the driving
// camera's view towards `MaxFOV`; otherwise the view narrows back to `minFOV`.
// The boost ends by itself when the front wheels leave the ground.
class NosHolder : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void Awake() override;
  void FixedUpdate() override;

  float value = 10.0f;           // boost acceleration, m/s²
  float maxVelocity = 50.0f;     // speed cap of the boost, m/s
  float CameraFovSpeed = 10.0f;  // degrees per second
  float minFOV = 60.0f;
  float MaxFOV = 75.0f;
  Ref<GameObject> AfterBurner;
  bool IsNosRun = false;

  // Found when the vehicle is created.
  Ref<Rigidbody> body;
  Ref<VehicleController> controller;
  Ref<Camera> mainCam;

 private:
  void Boost(float dt);
  void Settle(float dt);
  // Whether Settle would change nothing: the flame is out and the view is at minFOV (or there is no view).
  bool Settled() const;
};

}  // namespace stunt
