#pragma once

#include <string>
#include <vector>

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace stunt {

class AudioSource;
class GameObject;
class GamePlayManager;

// The track-trigger reactions of one vehicle. The track talks to the game only
// through trigger volumes the vehicle drives into, told apart by their tag:
//
//   "Finish"     starts the win sequence of the mode (unless the level is won)
//   "Crash"      raises the revive offer (once, until `revive_ad` is cleared)
//   "Savepoint"  stores the checkpoint as the respawn point, once per level
//   "Rampend"    above 100 km/h, restarts one of the vehicle's jump animations
//   "civil"      knocks the pedestrian over
//
// Leaving the track's playable space (sinking below its lowest road, or
// going past either end) is a crash as well, on every level: nothing below or
// beyond the track can bring the car back. So is coming to rest where the car
// cannot drive on (on its roof or side, or with no wheel on anything) for
// kStuckTime: a player's own stop on its wheels is not one.
//
// Mode 0 wins with a camera glide and the level's finish cut-scene, which
// applies the result about 15 s after the contact; mode 1 with a short
// fireworks shot and the result 8 s after it. Both end in
// GamePlayManager::LevelComplete, which acts once per level, so a second
// contact cannot pay twice.
class CompleteFail : public Component {
 public:
  // The vehicle's speed above which a ramp end plays a jump animation, km/h.
  static constexpr float kRampAnimationSpeed = 100.0f;
  // The camera glide covers this share of the way per second of game time.
  static constexpr float kGlideRate = 1.5f;
  static constexpr double kImpossibleWinDelay = 3.0;

  // The live vehicle's reactions: the vehicle activated last.
  static Ref<CompleteFail> instance;
  // The camera glides toward `campos1` / `campos2` (the first one wins when both are set).
  static bool camlerp1;
  static bool camlerp2;

  const ClassBindings* GetBindings() const override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // The player declined the revive: the camera stops following and the level fails.
  void stageUnclear();
  // The mode-1 win shot and its steps.
  void impopssible_win();
  void stageClear();
  void stop_car();
  void wingame();

  // How far below the lowest road, or beyond an end of the track, the vehicle
  // counts as out of the track's playable space, m.
  static constexpr float kOutOfTrackMargin = 2.5f;
  // A vehicle below this speed (km/h) on its roof or side, or with no wheel
  // grounded, for this long (s of game time) is stuck.
  static constexpr float kStuckSpeed = 3.0f;
  static constexpr double kStuckTime = 2.5;
  // Turned this far (degrees) from upright, a vehicle lies on its roof or side.
  static constexpr float kOverturnedDegrees = 100.0f;

  // Scene settings.
  Ref<GamePlayManager> career;
  Ref<GameObject> campos1;
  Ref<GameObject> campos2;
  Ref<GameObject> win_cam;
  Ref<AudioSource> camFlashEffectf;     // the checkpoint sound
  std::vector<std::string> DoTweenIDs;  // the vehicle's jump animations

  // Run-time.
  Ref<GameObject> fireworks;
  Ref<GameObject> finishf;  // the finish volume touched in mode 0

 private:
  void OnFinish(GameObject& finish);
  void OnCrash();
  // The vehicle left the track's playable space (see kOutOfTrackMargin).
  bool OutOfTrack();
  // Whether the vehicle cannot drive on where it rests; counts the time it has so rested.
  bool Stuck();
  void OnSavepoint(GameObject& volume);
  void OnRampEnd();
  void OnPedestrian(GameObject& pedestrian);
  // The mode-0 sequence. It runs on the controller, since the cut-scene hides
  // this vehicle (which would stop a routine of its own) before the sequence ends.
  static Routine MegaRampWin(Ref<CompleteFail> self);
  void Glide(const GameObject& target);
  void SetFrozen(bool frozen);
  // Plays or restarts the vehicle's animations with this id; the number found.
  int AnimateVehicle(const std::string& id, bool restart);
  GamePlayManager* Career() const;

  // The playable space of the level last checked, in the level's own frame.
  const GameObject* boundsLevel_ = nullptr;
  size_t boundsPieces_ = 0;
  float lowestRoad_ = 0.0f;
  float trackStart_ = 0.0f;
  float trackEnd_ = 0.0f;
  double stuckFor_ = 0.0;  // s of game time at rest where it cannot drive on
};

}  // namespace stunt
