/*
 * Turns a vehicle's trigger contacts and its own state into wins, revive offers, respawn points
 * and jump animations. OnTriggerEnter picks a handler by tag, while Update adds the crashes no
 * volume reports: leaving the track and being stuck. A finish contact splits by mode: mode 0 runs
 * one long coroutine on the gameplay controller, mode 1 a chain of Invoke calls from
 * impopssible_win to wingame. Two static glide flags link the coroutine to Update, which moves the
 * camera while either is set. The controller's static flags keep the crash checks quiet once a
 * level is over or a revive is on offer.
 */
#include "game/complete_fail.h"

#include <algorithm>
#include <cmath>

#include "game/checkpoint.h"
#include "game/game_play_manager.h"
#include "game/new_finish_f.h"
#include "game/on_hit.h"
#include "game/track_plan.h"
#include "platform/audio/audio_source.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/reset_registry.h"
#include "platform/packages/follow_camera.h"
#include "platform/packages/tween.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_ui_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/canvas_group.h"
#include "progress/pref_keys.h"

namespace stunt {

Ref<CompleteFail> CompleteFail::instance;
bool CompleteFail::camlerp1 = false;
bool CompleteFail::camlerp2 = false;

namespace {

// The statics outlive any one vehicle, so a registry reset has to put them back as well as Awake.
const bool kReset = ResetRegistry::Add([] {
  CompleteFail::instance.Reset();
  CompleteFail::camlerp1 = false;
  CompleteFail::camlerp2 = false;
});

constexpr const char* kFinishTag = "Finish";
constexpr const char* kCrashTag = "Crash";
constexpr const char* kSavepointTag = "Savepoint";
constexpr const char* kRampEndTag = "Rampend";
constexpr const char* kPedestrianTag = "civil";
constexpr const char* kScalingAnimation = "scaling";

// The mode-1 shot: after the blank, fireworks; then the vehicle stops and the result follows.
constexpr double kStageClearDelay = 1.0;
// Both delays count from stageClear, not from each other. In mode 1 the vehicle stops at 2 s and
// the result comes at 4 s; with the 3 s and 1 s waits before it, that is 8 s after the contact.
constexpr double kStopCarDelay = 2.0;
constexpr double kWinGameDelay = 4.0;
// The same steps when the shot runs in mode 0.
constexpr double kMegaRampStopCarDelay = 1.2;
constexpr double kMegaRampWinGameDelay = 3.2;

bool MegaRampMode() { return PrefStore::GetInt(PrefKeys::Mode) == 0; }

void Show(const Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.Get()) o->SetActive(shown);
}

// Turns at an even rate along the arc between two unit rotations. For rotations with a dot of 0
// (an angle of 90 degrees) and t = 0.5, both weights are sin 45 / sin 90, about 0.707.
Quaternion Slerp(const Quaternion& from, const Quaternion& to, float t) {
  float dot = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
  Quaternion end = to;
  // A quaternion and its negation are the same rotation, so flipping the end when the dot is
  // negative makes the camera take the shorter way round.
  if (dot < 0.0f) {
    dot = -dot;
    end = {-to.x, -to.y, -to.z, -to.w};
  }
  float a = 1.0f - t;
  float b = t;
  // Nearly equal rotations keep the plain linear weights: the sine would be close to zero as a
  // divisor, and rounding could push the dot above 1, where acos has no result.
  if (dot < 0.9995f) {
    const float angle = std::acos(dot);
    const float sine = std::sin(angle);
    a = std::sin((1.0f - t) * angle) / sine;
    b = std::sin(t * angle) / sine;
  }
  Quaternion q{a * from.x + b * end.x, a * from.y + b * end.y, a * from.z + b * end.z, a * from.w + b * end.w};
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // Normalizing corrects the length the linear weights lose; a zero length cannot be divided by,
  // so the target rotation is returned instead.
  if (length <= 0.0f) return to;
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

void HoldGas(const GamePlayManager& manager) {
  const GameObject* button = manager.rightbuttoncontrol.Get();
  if (VehicleUiController* gas = button ? button->GetComponent<VehicleUiController>() : nullptr) gas->SetPressed(true);
}

// The HUD stays on screen but invisible, and touches go through it.
void FadeOutHud(const GamePlayManager& manager) {
  const GameObject* hud = manager.gameplay.Get();
  CanvasGroup* group = hud ? hud->GetComponent<CanvasGroup>() : nullptr;
  if (!group) return;
  group->interactable = false;
  group->blocksRaycasts = false;
  group->SetAlpha(0.0f);
}

void SetFollowing(const GamePlayManager& manager, bool following) {
  const GameObject* rig = manager._camera.Get();
  if (FollowCamera* follow = rig ? rig->GetComponent<FollowCamera>() : nullptr) follow->SetEnabled(following);
}

void ReleaseCameraBody(const GamePlayManager& manager) {
  const GameObject* rig = manager._camera.Get();
  if (Rigidbody* body = rig ? rig->GetComponent<Rigidbody>() : nullptr) body->SetKinematic(false);
}

void StartFinishCutScene(const GamePlayManager& manager) {
  // Levels count from 1 and the list from 0, so level 3 uses entry 2. A level of 0 or one past the
  // list's end finds no stage and is logged instead of being read out of bounds.
  const int index = manager.currentLevel - 1;
  const auto& stages = manager.activeTheFinishObjectCode;
  const GameObject* stage =
      index >= 0 && index < static_cast<int>(stages.size()) ? stages[static_cast<size_t>(index)].Get() : nullptr;
  NewFinishF* cutScene = stage ? stage->GetComponent<NewFinishF>() : nullptr;
  if (!cutScene) {
    Log::Error("CompleteFail: level " + std::to_string(manager.currentLevel) + " has no finish cut-scene");
    return;
  }
  cutScene->SetEnabled(true);
}

}  // namespace

const ClassBindings* CompleteFail::GetBindings() const {
  // The Invoke calls below name their steps with these same strings, so a renamed op must be
  // changed in both places.
  static const ClassBindings bindings =
      ClassBindings("CompleteFail")
          .Op("stageUnclear", &CompleteFail::stageUnclear)
          .Op("impopssible_win", &CompleteFail::impopssible_win)
          .Op("stageClear", &CompleteFail::stageClear)
          .Op("stop_car", &CompleteFail::stop_car)
          .Op("wingame", &CompleteFail::wingame)
          .Field("career", &CompleteFail::career)
          .Field("campos1", &CompleteFail::campos1)
          .Field("campos2", &CompleteFail::campos2)
          .Field("win_cam", &CompleteFail::win_cam)
          .Field("camFlashEffectf", &CompleteFail::camFlashEffectf)
          .Field("fireworks", &CompleteFail::fireworks)
          .Field("finishf", &CompleteFail::finishf)
          .FieldGetter("camlerp1", [](Component&) { return FieldValue(CompleteFail::camlerp1); })
          .FieldGetter("camlerp2", [](Component&) { return FieldValue(CompleteFail::camlerp2); })
          .Field("DoTweenIDs", &CompleteFail::DoTweenIDs);
  return &bindings;
}

void CompleteFail::Awake() {
  camlerp1 = false;
  camlerp2 = false;
  instance = this;
}

void CompleteFail::OnDestroy() {
  // A newer vehicle may already have claimed the static in its Awake, and destroying the older one
  // must not clear that claim.
  if (instance.Get() == this) instance.Reset();
}

// Logs on every failed lookup, so it suits one-off events. OutOfTrack and Glide, which Update can
// reach each frame, read `career` directly and stay silent when it is empty.
GamePlayManager* CompleteFail::Career() const {
  GamePlayManager* manager = career.Get();
  if (!manager) Log::Error("CompleteFail on '" + gameObject()->name() + "': no gameplay controller");
  return manager;
}

// --- Contacts -------------------------------------------------------------------

void CompleteFail::OnTriggerEnter(Collider& other) {
  GameObject& volume = *other.gameObject();
  if (volume.CompareTag(kFinishTag)) {
    if (!GamePlayManager::isLevelComplete) OnFinish(volume);
  } else if (volume.CompareTag(kCrashTag)) {
    if (!GamePlayManager::isLevelFailed && !GamePlayManager::revive_ad) OnCrash();
  } else if (volume.CompareTag(kSavepointTag)) {
    OnSavepoint(volume);
  } else if (volume.CompareTag(kRampEndTag)) {
    OnRampEnd();
  } else if (volume.CompareTag(kPedestrianTag)) {
    OnPedestrian(volume);
  }
}

void CompleteFail::OnTriggerExit(Collider& other) {
  if (other.gameObject()->CompareTag(kRampEndTag)) Log::Info("RAMP Exit");
}

void CompleteFail::OnFinish(GameObject& finish) {
  Log::Info("Finish: " + finish.name());
  const GameObject* parent = finish.Parent();
  Log::Info("Finish Parent: " + (parent ? parent->name() : std::string()));
  const bool megaRamp = MegaRampMode();
  if (finish.ChildCount() > 0) {
    if (megaRamp) {
      // Mode 0 keeps the finish volume itself, while mode 1 keeps only its first child, which
      // stageClear later shows as the fireworks.
      finishf = &finish;
    } else {
      fireworks = finish.Child(0);
    }
  } else if (megaRamp) {
    Log::Error("CompleteFail on '" + gameObject()->name() + "': the finish '" + finish.name() +
               "' has no fireworks child for the cut-scene");
  }
  if (megaRamp) {
    // The coroutine gets a Ref rather than a bare `this`, because it runs on the controller and
    // can outlast the vehicle.
    if (GamePlayManager* manager = Career()) manager->StartRoutine(MegaRampWin(Ref<CompleteFail>(this)));
  } else {
    Invoke("impopssible_win", kImpossibleWinDelay);
  }
  engine().clock().SetTimeScale(1.0f);
}

void CompleteFail::OnCrash() {
  GamePlayManager* manager = Career();
  if (!manager) return;
  // Raising the flag is what makes the offer single: OnTriggerEnter and Update both test it, so a
  // vehicle that stays off the track does not raise the panel again each frame. With no controller
  // the flag stays down.
  GamePlayManager::revive_ad = true;
  Show(manager->revive_panel, true);
}

void CompleteFail::OnSavepoint(GameObject& volume) {
  Checkpoint* checkpoint = volume.GetComponent<Checkpoint>();
  if (!checkpoint) {
    Log::Error("CompleteFail on '" + gameObject()->name() + "': the savepoint '" + volume.name() +
               "' has no Checkpoint");
    return;
  }
  // The flag is set before the sound, the flash and the respawn point, so a second pass ends here
  // even if one of the later steps could not be done.
  if (checkpoint->isCheckpointCollected) return;
  Log::Info("CHECKPOINT");
  checkpoint->isCheckpointCollected = true;
  if (AudioSource* sound = camFlashEffectf.Get()) sound->Play();
  GamePlayManager* manager = Career();
  if (!manager) return;
  manager->ShowCameraFlash();
  // Without a mark the earlier respawn point stays in force, although this checkpoint already
  // counts as collected.
  if (volume.ChildCount() == 0) {
    Log::Error("CompleteFail on '" + gameObject()->name() + "': the savepoint '" + volume.name() +
               "' has no respawn mark");
    return;
  }
  manager->checkpointTransform = volume.Child(0);
}

void CompleteFail::OnRampEnd() {
  Log::Info("RAMP ENTER");
  const VehicleController* car = gameObject()->GetComponent<VehicleController>();
  // Exactly 100 km/h is still too slow; the speed has to be above the threshold.
  if (!car || car->Speed() <= kRampAnimationSpeed) return;
  if (DoTweenIDs.empty()) {
    Log::Error("CompleteFail on '" + gameObject()->name() + "': no jump animations to play");
    return;
  }
  // The pick is used directly as an index, so the upper bound has to be exclusive: three ids give
  // 0, 1 or 2. The empty list was turned away above, as it has no valid index.
  const int pick = engine().random().Range(0, static_cast<int>(DoTweenIDs.size()));
  AnimateVehicle(DoTweenIDs[static_cast<size_t>(pick)], true);
}

void CompleteFail::OnPedestrian(GameObject& pedestrian) {
  OnHit* hit = pedestrian.GetComponent<OnHit>();
  if (!hit) {
    Log::Error("CompleteFail on '" + gameObject()->name() + "': the pedestrian '" + pedestrian.name() +
               "' has no OnHit");
    return;
  }
  hit->onHit();
}

// --- Mode 0: camera glide and cut-scene ------------------------------------------------

Routine CompleteFail::MegaRampWin(Ref<CompleteFail> self) {
  // Measured from the contact, the waits put the first glide at 0.5 s, the freeze at 1.5 s, the
  // second glide at 4.1 s, the blank at 5.7 s, the cut-scene at 6.2 s and the end of the blank at
  // 7.7 s.
  CompleteFail* vehicle = self.Get();
  GamePlayManager* manager = vehicle ? vehicle->career.Get() : nullptr;
  if (!manager) co_return;
  HoldGas(*manager);
  FadeOutHud(*manager);
  co_await WaitForSeconds(0.5);

  // Either object may be destroyed during a wait, so this test follows each one before the raw
  // pointers are used again. `self` has to come first, since `vehicle` may only be read while it
  // is alive.
  if (!self || !vehicle->career) co_return;
  HoldGas(*manager);
  camlerp1 = true;
  co_await WaitForSeconds(1.0);

  if (!self || !vehicle->career) co_return;
  vehicle->SetFrozen(true);
  // The follow camera is switched off so that it does not compete with Glide for the rig's
  // position. The glide has already been running for a second by now.
  SetFollowing(*manager, false);
  ReleaseCameraBody(*manager);
  co_await WaitForSeconds(2.6);

  if (!self || !vehicle->career) co_return;
  vehicle->AnimateVehicle(kScalingAnimation, false);
  // Update prefers campos1 when both flags are set, so the first flag has to drop for the second
  // glide to take effect.
  camlerp1 = false;
  camlerp2 = true;
  co_await WaitForSeconds(1.6);

  if (!self || !vehicle->career) co_return;
  // Both flags drop before the blank goes up, which ends the gliding; otherwise Update would go on
  // moving the rig during the cut-scene.
  camlerp1 = false;
  camlerp2 = false;
  Show(manager->gameplay, false);
  Show(manager->blank_screen, true);
  co_await WaitForSeconds(0.5);

  if (!self || !vehicle->career) co_return;
  StartFinishCutScene(*manager);
  co_await WaitForSeconds(1.5);

  if (!self || !vehicle->career) co_return;
  Show(manager->blank_screen, false);
}

void CompleteFail::Update() {
  // The glide flags are shared by all vehicles, so only the live one may act on them; otherwise
  // several would move the same camera.
  if (instance.Get() != this) return;
  const bool driving =
      !GamePlayManager::isLevelComplete && !GamePlayManager::isLevelFailed && !GamePlayManager::revive_ad;
  if (!driving) {
    // Time at rest before a crash, a win or an open revive offer must not count toward the next
    // stuck check.
    stuckFor_ = 0.0;
  } else if (OutOfTrack()) {
    Log::Info("CompleteFail: the vehicle left the track");
    OnCrash();
  } else if (Stuck()) {
    Log::Info("CompleteFail: the vehicle is stuck");
    // Starting again from zero gives a revived vehicle the full 2.5 s before it can be called
    // stuck again.
    stuckFor_ = 0.0;
    OnCrash();
  }
  if (!camlerp1 && !camlerp2) return;
  const GameObject* target = camlerp1 ? campos1.Get() : campos2.Get();
  if (target) Glide(*target);
}

bool CompleteFail::OutOfTrack() {
  const GamePlayManager* manager = career.Get();
  const GameObject* level = manager ? manager->CurrentLevelObject() : nullptr;
  const TrackPlan* plan = level ? level->GetComponent<TrackPlan>() : nullptr;
  if (!plan || plan->surfaces.empty()) return false;
  // The bounds are worked out once per level, not each frame. A changed number of surface pieces
  // also renews them, but points moved within the same number of pieces do not.
  if (level != boundsLevel_ || plan->surfaces.size() != boundsPieces_) {
    boundsLevel_ = level;
    boundsPieces_ = plan->surfaces.size();
    bool first = true;
    for (const std::vector<Vector2>& piece : plan->surfaces) {
      for (const Vector2& point : piece) {
        // The first point sets all three bounds, so values left from another level, or the initial
        // zeros, cannot widen the new ones.
        lowestRoad_ = first ? point.y : std::min(lowestRoad_, point.y);
        trackStart_ = first ? point.x : std::min(trackStart_, point.x);
        trackEnd_ = first ? point.x : std::max(trackEnd_, point.x);
        first = false;
      }
    }
  }
  // Surface points are in the level's own frame, so the level's position is taken off first. With
  // the level at x = 100 and a track end of 250, a vehicle at world x = 353 is at 253, past 252.5,
  // and counts as out.
  const Vector3 origin = level->transform().Position();
  const Vector3 at = transform().Position();
  const float x = at.x - origin.x;
  const float y = at.y - origin.y;
  return y < lowestRoad_ - kOutOfTrackMargin || x < trackStart_ - kOutOfTrackMargin ||
         x > trackEnd_ + kOutOfTrackMargin;
}

bool CompleteFail::Stuck() {
  const VehicleController* car = gameObject()->GetComponent<VehicleController>();
  const Rigidbody* body = car ? car->Chassis() : nullptr;
  // A kinematic body is being held in place, as SetFrozen does, so its standing still says nothing
  // about being stuck.
  if (!body || body->IsKinematic() || car->Speed() >= kStuckSpeed) {
    stuckFor_ = 0.0;
    return false;
  }
  // The remainder folds whole turns away into 0 to 180: 350 degrees becomes 10 and 720 becomes 0.
  // A vehicle at 90 degrees is under the 100 limit, so it counts as stuck only with no wheel
  // grounded.
  const float turned = std::abs(std::remainder(body->AngleDegrees(), 360.0f));
  if (turned < kOverturnedDegrees && car->AnyWheelGrounded()) {
    stuckFor_ = 0.0;
    return false;
  }
  // The time has to be unbroken, as one faster or upright, grounded frame sets it back to zero.
  stuckFor_ += engine().clock().DeltaTime();
  return stuckFor_ >= kStuckTime;
}

void CompleteFail::Glide(const GameObject& target) {
  const GamePlayManager* manager = career.Get();
  GameObject* rig = manager ? manager->_camera.Get() : nullptr;
  if (!rig) return;
  // The share applies to the distance still left, so the camera slows as it nears the target. A
  // 0.02 s frame covers 3 percent of it; a 0.7 s frame would give 1.05, and the clamp stops it
  // from overshooting.
  const float t = std::clamp(static_cast<float>(engine().clock().DeltaTime()) * kGlideRate, 0.0f, 1.0f);
  Transform& camera = rig->transform();
  camera.SetPosition(Vector3::Lerp(camera.Position(), target.transform().Position(), t));
  camera.SetRotation(Slerp(camera.Rotation(), target.transform().Rotation(), t));
}

// --- Mode 1: the fireworks shot ------------------------------------------------------------

void CompleteFail::impopssible_win() {
  Log::Info("impossible win");
  if (GamePlayManager* manager = Career()) {
    Show(manager->gameplay, false);
    Show(manager->blank_screen, true);
  }
  // The next step is scheduled even without a controller, so the win chain goes on when the HUD
  // and blank cannot be switched.
  Invoke("stageClear", kStageClearDelay);
}

void CompleteFail::stageClear() {
  const bool megaRamp = MegaRampMode();
  if (!megaRamp) Show(win_cam, true);
  Show(fireworks, true);
  // The blank is the cut into the shot; left up it would cover the shot and the result panels.
  if (GamePlayManager* manager = Career()) Show(manager->blank_screen, false);
  Invoke("stop_car", megaRamp ? kMegaRampStopCarDelay : kStopCarDelay);
  Invoke("wingame", megaRamp ? kMegaRampWinGameDelay : kWinGameDelay);
}

// A kinematic body no longer answers to forces, so the vehicle stops at once, even in the air.
void CompleteFail::stop_car() { SetFrozen(true); }

void CompleteFail::wingame() {
  if (GamePlayManager* manager = Career()) manager->LevelComplete();
}

// --- Failure ---------------------------------------------------------------------------------

void CompleteFail::stageUnclear() {
  GamePlayManager* manager = Career();
  if (!manager) return;
  // The camera is released before the level fails, so it stays where it is instead of following
  // the vehicle on.
  SetFollowing(*manager, false);
  manager->levelFailed();
}

// --- Helpers -----------------------------------------------------------------------------------

void CompleteFail::SetFrozen(bool frozen) {
  if (Rigidbody* body = gameObject()->GetComponent<Rigidbody>()) body->SetKinematic(frozen);
}

int CompleteFail::AnimateVehicle(const std::string& id, bool restart) {
  std::vector<Tween*> tweens;
  gameObject()->GetComponentsInChildren(tweens, true);
  int count = 0;
  for (Tween* tween : tweens) {
    // One vehicle can carry several tweens, and those without this id are skipped. The counts are
    // summed, so an error is logged only when none of them played anything.
    if (!tween->Find(id)) continue;
    count += restart ? tween->Restart(id) : tween->Play(id);
  }
  if (count == 0)
    Log::Error("CompleteFail on '" + gameObject()->name() + "': the vehicle has no animation '" + id + "'");
  return count;
}

}  // namespace stunt
