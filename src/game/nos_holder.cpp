/*
 * Applies a vehicle's boost, with its flame and camera effects, in physics steps. Awake looks up
 * the body, controller and camera; FixedUpdate then runs Boost or Settle according to IsNosRun,
 * which it also clears when wheel 0 loses contact. Settle takes the effects back, and Settled lets
 * an idle vehicle skip the work.
 */
#include "game/nos_holder.h"

#include "game/game_play_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/camera.h"

namespace stunt {

const ClassBindings* NosHolder::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("NosHolder")
                                            .Field("value", &NosHolder::value)
                                            .Field("maxVelocity", &NosHolder::maxVelocity)
                                            .Field("CameraFovSpeed", &NosHolder::CameraFovSpeed)
                                            .Field("minFOV", &NosHolder::minFOV)
                                            .Field("MaxFOV", &NosHolder::MaxFOV)
                                            .Field("AfterBurner", &NosHolder::AfterBurner)
                                            .Field("IsNosRun", &NosHolder::IsNosRun)
                                            .Field("mainCam", &NosHolder::mainCam);
  return &bindings;
}

void NosHolder::Awake() {
  body = gameObject()->GetComponent<Rigidbody>();
  controller = gameObject()->GetComponent<VehicleController>();
  // The driving camera sits at child 1 of the rig's first child.
  const GamePlayManager* manager = GamePlayManager::instance.Get();
  // If part of the rig is absent, mainCam is not set and nothing here looks for it again; the
  // boost works without a camera, only the view stays as it is.
  const GameObject* rig = manager ? manager->_camera.Get() : nullptr;
  if (!rig || rig->ChildCount() < 1) return;
  const GameObject* pivot = rig->Child(0);
  if (pivot->ChildCount() < 2) return;
  mainCam = pivot->Child(1)->GetComponent<Camera>();
}

void NosHolder::FixedUpdate() {
  // Settled (no boost, the flame out, the view at its narrowest): a step changes nothing.
  if (!IsNosRun && Settled()) return;
  const float dt = static_cast<float>(engine().clock().DeltaTime());
  if (IsNosRun) {
    Boost(dt);
  } else {
    Settle(dt);
  }
  const VehicleController* car = controller.Get();
  // Tested after Boost, so the step that finds wheel 0 in the air has still pushed. The flag is
  // cleared here as well, so the boost ends even with no manager to tell.
  if (IsNosRun && car && !car->WheelGrounded(0)) {
    if (GamePlayManager* manager = GamePlayManager::instance.Get()) manager->NosUp();
    IsNosRun = false;
  }
}

bool NosHolder::Settled() const {
  const GameObject* flame = AfterBurner.Get();
  if (flame && flame->activeSelf()) return false;
  const Camera* camera = mainCam.Get();
  // Exact equality works because Settle finishes by assigning minFOV itself.
  return !camera || camera->fieldOfView == minFOV;
}

void NosHolder::Boost(float dt) {
  if (GameObject* flame = AfterBurner.Get()) flame->SetActive(true);
  Rigidbody* rigidbody = body.Get();
  // The whole velocity counts, falling included. At the cap only the push stops; the flame and the
  // widening view carry on.
  if (rigidbody && rigidbody->Velocity().Length() < maxVelocity) {
    // The same acceleration whatever the vehicle weighs: the whole car, wheels included, is pushed.
    const VehicleController* car = controller.Get();
    const float mass = car ? car->TotalMass() : rigidbody->Mass();
    // With value 10 and a mass of 1500 the force is 15000, which is 10 m/s² again; the push is
    // along the body's own x axis.
    rigidbody->AddRelativeForce(Vector3{value * mass, 0.0f, 0.0f}, ForceMode::Force);
  }
  Camera* camera = mainCam.Get();
  if (camera && camera->fieldOfView < MaxFOV) camera->fieldOfView += CameraFovSpeed * dt;
}

void NosHolder::Settle(float dt) {
  if (GameObject* flame = AfterBurner.Get()) flame->SetActive(false);
  Camera* camera = mainCam.Get();
  if (!camera) return;
  if (camera->fieldOfView > minFOV) {
    // This can pass minFOV by part of a step, and the next step corrects it: at 0.2 degrees a
    // step, 60.1 goes to 59.9 and then to 60.
    camera->fieldOfView -= CameraFovSpeed * dt;
  } else {
    camera->fieldOfView = minFOV;
  }
}

}  // namespace stunt
