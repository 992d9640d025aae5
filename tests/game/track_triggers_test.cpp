/*
 * Plays whole levels in the engine and checks what the car's trigger contacts set off: win
 * sequences, checkpoints, pedestrians, ramp ends and crash zones. A test first readies a level,
 * because the fixture's helpers reach the car, its reactions and the track through the current
 * manager. It then either lets the autopilot drive to the finish or hands a trigger's collider
 * straight to the reactions. Win tests step the game clock to moments counted from the finish
 * contact and look at the state there. The last two tests need only a bare engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/autopilot.h"
#include "game/checkpoint.h"
#include "game/complete_fail.h"
#include "game/game_play_manager.h"
#include "game/grari.h"
#include "game/new_finish_f.h"
#include "game/on_hit.h"
#include "game/set_time_scale.h"
#include "gameplay_rig.h"
#include "platform/audio/audio_source.h"
#include "platform/packages/follow_camera.h"
#include "platform/packages/tween.h"
#include "platform/packages/vehicle_ui_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/canvas_group.h"
#include "scenes/vehicle_builder.h"
#include "support/test_ads_controller.h"

namespace stunt {
namespace {

using testing::GameplayRig;
using testing::Shown;
using testing::TestAdsController;

// Objects under `root` with the tag, in building order (the order along the track).
std::vector<GameObject*> Tagged(const GameObject& root, const std::string& tag) {
  std::vector<GameObject*> found;
  // Depth first: a child comes before its own descendants, and the search goes on below a match,
  // so nested tagged objects are found too. The root itself is not tested.
  for (int i = 0; i < root.ChildCount(); ++i) {
    GameObject* child = root.Child(i);
    if (child->CompareTag(tag)) found.push_back(child);
    for (GameObject* below : Tagged(*child, tag)) found.push_back(below);
  }
  return found;
}

// The rig is a base class, so tests use its engine, log and Ready directly, and each test starts
// with a rig of its own.
class TrackTriggersTest : public ::testing::Test, public GameplayRig {
 protected:
  // Drives to the finish line; the contact's game time.
  double DriveToFinish() {
    Autopilot* pilot = Autopilot::Live();
    pilot->drive();
    // A crash also ends the wait, so a failed drive stops at once instead of using up the 120 s;
    // the next check then tells the two apart. These are EXPECTs because a function returning a
    // value cannot hold an ASSERT.
    EXPECT_TRUE(engine.RunUntil([&] { return pilot->reachedFinish || pilot->reachedCrash; }, 120.0));
    EXPECT_TRUE(pilot->reachedFinish);
    return engine.clock().GameTime();
  }
  // Takes an absolute game time and stops on the first frame at or past it, so checks keep a small
  // margin around a moment. The game clock must be running, since nothing else ends the loop.
  void RunTo(double gameTime) {
    while (engine.clock().GameTime() < gameTime) engine.Frame();
  }
  CompleteFail& Reactions() const { return *Manager().rccCar->gameObject()->GetComponent<CompleteFail>(); }
  GameObject& Level() const { return *Manager().CurrentLevelObject(); }
  GameObject& Model() const {
    return *Manager().rccCar->gameObject()->transform().Find(VehicleBuilder::kModel)->gameObject();
  }
  // A kinematic body is no longer moved by forces or its own velocity, which is how the win
  // sequences hold the car still.
  bool Frozen() const { return Body().IsKinematic(); }
  static Collider& Volume(GameObject& object) { return *object.GetComponent<Collider>(); }
  int Count(const std::string& event) {
    const auto names = Events();
    return static_cast<int>(std::count(names.begin(), names.end(), event));
  }
  // The animation may be any one of the builder's ids, so a test can only ask whether one of them
  // runs.
  bool AnyJumpAnimationPlaying() const {
    Tween* tween = Model().GetComponent<Tween>();
    for (const std::string& id : VehicleBuilder::JumpAnimationIds()) {
      if (tween->IsPlaying(id)) return true;
    }
    return false;
  }
};

// --- Win sequences --------------------------------------------------------------------------

TEST_F(TrackTriggersTest, TheMegaRampWinGlidesTheCameraPlaysTheCutSceneAndPaysAboutFifteenSecondsLater) {
  GamePlayManager& m = Ready(0, 1);
  CompleteFail& reactions = Reactions();
  GameObject& finish = *Tagged(Level(), "Finish").front();
  GameObject& rig = *m._camera;
  NewFinishF& cutScene = *m.activeTheFinishObjectCode[0]->GetComponent<NewFinishF>();
  GameObject& model = *m._cut_scenes_cars[static_cast<size_t>(m.carIndex)];
  // All later moments are offsets from this contact, so the length of the drive does not matter.
  const double t0 = DriveToFinish();

  EXPECT_TRUE(log.Contains("Finish: Finish"));
  EXPECT_TRUE(log.Contains("Finish Parent: Level1"));
  EXPECT_EQ(reactions.finishf.Get(), &finish);
  EXPECT_TRUE(m.rightbuttoncontrol->GetComponent<VehicleUiController>()->pressing());
  // At the contact the controls are only made invisible and deaf to touches; their object stays
  // active until about six seconds in.
  const CanvasGroup& hud = *m.gameplay->GetComponent<CanvasGroup>();
  EXPECT_FLOAT_EQ(hud.alpha(), 0.0f);
  EXPECT_FALSE(hud.interactable || hud.blocksRaycasts);
  EXPECT_TRUE(Shown(m.gameplay));
  EXPECT_FALSE(CompleteFail::camlerp1);

  // One second in, the first camera glide is flagged, but the car still rolls and the follow
  // camera still steers.
  RunTo(t0 + 1.0);
  EXPECT_TRUE(CompleteFail::camlerp1);
  EXPECT_FALSE(Frozen());
  EXPECT_TRUE(rig.GetComponent<FollowCamera>()->enabled());

  RunTo(t0 + 2.0);
  EXPECT_TRUE(Frozen());
  EXPECT_FALSE(rig.GetComponent<FollowCamera>()->enabled());
  EXPECT_FALSE(rig.GetComponent<Rigidbody>()->IsKinematic());
  // The distance when the glide takes over is the yardstick: two seconds later less than a tenth
  // of it may be left, whatever the level's layout.
  const float farFromMark = Vector3::Distance(rig.transform().Position(), reactions.campos1->transform().Position());

  RunTo(t0 + 4.0);
  EXPECT_TRUE(CompleteFail::camlerp1);
  EXPECT_LT(Vector3::Distance(rig.transform().Position(), reactions.campos1->transform().Position()),
            farFromMark * 0.1f);
  EXPECT_FALSE(Model().GetComponent<Tween>()->IsPlaying("scaling"));

  // The second glide replaces the first, and the model's scaling starts with it, not before.
  RunTo(t0 + 5.0);
  EXPECT_FALSE(CompleteFail::camlerp1);
  EXPECT_TRUE(CompleteFail::camlerp2);
  EXPECT_TRUE(Model().GetComponent<Tween>()->IsPlaying("scaling"));

  // The blank screen goes up before the cut scene is enabled, so the change from the driven car to
  // the cut-scene model happens behind it.
  RunTo(t0 + 6.0);
  EXPECT_FALSE(CompleteFail::camlerp1 || CompleteFail::camlerp2);
  EXPECT_FALSE(Shown(m.gameplay));
  EXPECT_TRUE(Shown(m.blank_screen));
  EXPECT_FALSE(cutScene.enabled());

  RunTo(t0 + 6.45);
  EXPECT_TRUE(cutScene.enabled());
  EXPECT_FALSE(Shown(m._cars[static_cast<size_t>(m.carIndex)]));
  EXPECT_TRUE(model.activeSelf());
  EXPECT_FALSE(Shown(cutScene.camf));

  // The cut scene's camera, characters and fireworks are all in place while the screen is still
  // blank; it is lifted only afterwards, by second eight.
  RunTo(t0 + 7.0);
  EXPECT_TRUE(Shown(cutScene.camf) && Shown(cutScene.allcharsanim));
  EXPECT_EQ(cutScene.fireworks.Get(), finish.Child(0));
  EXPECT_TRUE(Shown(cutScene.fireworks));
  EXPECT_LT(Vector3::Distance(model.transform().Position(), cutScene.carposf->transform().Position()), 0.001f);
  EXPECT_TRUE(Shown(m.blank_screen));

  RunTo(t0 + 8.0);
  EXPECT_FALSE(Shown(m.blank_screen));

  RunTo(t0 + 15.0);
  EXPECT_FALSE(GamePlayManager::isLevelComplete);
  ASSERT_TRUE(engine.RunUntil([] { return GamePlayManager::isLevelComplete; }, 1.0));
  // Completion may be seen from 15.015 to 15.085 s after the contact, because it shows only at the
  // end of a frame.
  EXPECT_NEAR(engine.clock().GameTime() - t0, 15.05, 0.035);
  EXPECT_TRUE(Shown(m.ads_panel));
  EXPECT_FALSE(model.activeSelf());
  // Event names count modes from one, so mode 0 level 1 reports as mode1_lvl1.
  EXPECT_EQ(Count("mode1_lvl1_win"), 1);
}

TEST_F(TrackTriggersTest, TheImpossibleWinShowsFireworksAtFourFreezesAtSixAndPaysOnceAtEight) {
  GamePlayManager& m = Ready(1, 2);
  CompleteFail& reactions = Reactions();
  GameObject& finish = *Tagged(Level(), "Finish").front();
  const double t0 = DriveToFinish();
  EXPECT_EQ(reactions.fireworks.Get(), finish.Child(0));

  RunTo(t0 + 0.5);
  // The vehicle rolls on; touching the line again starts the shot a second time
  // (its cut comes half a second after the first one's and is covered by it).
  reactions.OnTriggerEnter(Volume(finish));
  RunTo(t0 + 2.9);
  EXPECT_TRUE(Shown(m.gameplay));
  EXPECT_FALSE(log.Contains("impossible win"));
  RunTo(t0 + 3.1);
  EXPECT_TRUE(log.Contains("impossible win"));
  EXPECT_FALSE(Shown(m.gameplay));
  EXPECT_TRUE(Shown(m.blank_screen));

  RunTo(t0 + 3.95);
  EXPECT_FALSE(Shown(reactions.fireworks) || Shown(reactions.win_cam));
  RunTo(t0 + 4.1);
  EXPECT_TRUE(Shown(reactions.fireworks) && Shown(reactions.win_cam));
  EXPECT_FALSE(Shown(m.blank_screen));

  RunTo(t0 + 5.95);
  EXPECT_FALSE(Frozen());
  RunTo(t0 + 6.1);
  EXPECT_TRUE(Frozen());

  RunTo(t0 + 7.95);
  EXPECT_FALSE(GamePlayManager::isLevelComplete);
  // Emptying the balance just before the payout makes the balance afterwards equal to the payout
  // itself.
  PrefStore::SetInt(PrefKeys::TotalEarning, 0);
  RunTo(t0 + 8.1);
  ASSERT_TRUE(GamePlayManager::isLevelComplete);
  const int paid = PrefStore::GetInt(PrefKeys::TotalEarning);
  EXPECT_EQ(paid, m.earning);

  // The second touch came half a second after the first, so a second payout would land near 8.5 s
  // and show up by now.
  RunTo(t0 + 10.0);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), paid);
  EXPECT_EQ(Count("mode2_lvl2_win"), 1);
  // Once the level is complete, a further touch of the line is ignored altogether and does not
  // even log.
  log.Clear();
  reactions.OnTriggerEnter(Volume(finish));
  EXPECT_FALSE(log.ContainsSubstring("Finish: "));
}

// --- Checkpoints, pedestrians, ramps, crash zones --------------------------------------------------

TEST_F(TrackTriggersTest, DrivingALevelCollectsEachCheckpointOnceKeepsTheLaterOneAndKnocksPedestriansOver) {
  // The first mega-ramp level with two checkpoints and a pedestrian.
  int level = 0;
  // Levels are started in turn until one fits; the chosen one is then readied afresh below, so the
  // search leaves no mark on the drive.
  for (int l = 1; l <= GamePlayManager::kLastLevel && level == 0; ++l) {
    GamePlayManager& m = Play(0, l);
    const GameObject& track = *m.CurrentLevelObject();
    if (Tagged(track, "Savepoint").size() >= 2 && !Tagged(track, "civil").empty()) level = l;
  }
  ASSERT_NE(level, 0);
  GamePlayManager& m = Ready(0, level);
  const std::vector<GameObject*> savepoints = Tagged(Level(), "Savepoint");
  const std::vector<GameObject*> walkers = Tagged(Level(), "civil");
  // Clearing the log here makes the count below cover this drive alone.
  log.Clear();
  DriveToFinish();

  EXPECT_EQ(log.Count("CHECKPOINT"), static_cast<int>(savepoints.size()));
  for (GameObject* savepoint : savepoints) EXPECT_TRUE(savepoint->GetComponent<Checkpoint>()->isCheckpointCollected);
  // Checkpoints are listed in track order, so the last one passed must own the respawn point,
  // which is its first child.
  EXPECT_EQ(m.checkpointTransform.Get(), savepoints.back()->Child(0));
  for (GameObject* walker : walkers) {
    SCOPED_TRACE(walker->Parent()->name());
    // A struck pedestrian is switched off and its ragdoll appears on the same spot.
    const GameObject& ragdoll = *walker->GetComponent<OnHit>()->ragdoll;
    EXPECT_FALSE(walker->activeSelf());
    EXPECT_FALSE(walker->GetComponent<Collider>()->enabled());
    EXPECT_TRUE(ragdoll.activeSelf());
    EXPECT_LT(Vector3::Distance(ragdoll.transform().Position(), walker->transform().Position()), 0.001f);
  }

  // Passing the first one again changes nothing.
  log.Clear();
  // If a collected checkpoint were handled again, the respawn point would jump back to the start
  // of the track.
  Reactions().OnTriggerEnter(Volume(*savepoints.front()));
  EXPECT_FALSE(log.Contains("CHECKPOINT"));
  EXPECT_EQ(m.checkpointTransform.Get(), savepoints.back()->Child(0));
}

TEST_F(TrackTriggersTest, ACheckpointFlashesSoundsAndBecomesTheRespawnPoint) {
  GamePlayManager& m = Ready(0, 3);
  GameObject& savepoint = *Tagged(Level(), "Savepoint").front();
  Reactions().OnTriggerEnter(Volume(savepoint));
  EXPECT_TRUE(Reactions().camFlashEffectf->isPlaying());
  EXPECT_TRUE(Shown(m.cameraFlash));
  EXPECT_EQ(m.checkpointTransform.Get(), savepoint.Child(0));
}

TEST_F(TrackTriggersTest, ARampEndPlaysAJumpAnimationOnlyAboveOneHundred) {
  Ready(0, 1);
  GameObject& ramp = *Tagged(Level(), "Rampend").front();
  Rigidbody& body = Body();
  // The velocity whose speed reads exactly 100 km/h.
  float exact = 100.0f / 3.6f;
  // Converting to km/h and back rounds, so 100 / 3.6 may not read as exactly 100. Each pass moves
  // the velocity to the neighbouring float, up when the reading is low and down when it is high.
  for (int ulp = 0; ulp < 8 && Car().Speed() != 100.0f; ++ulp) {
    body.SetVelocity({exact, 0.0f, 0.0f});
    if (Car().Speed() == 100.0f) break;
    exact = std::nextafter(exact, Car().Speed() < 100.0f ? 1e3f : 0.0f);
  }
  struct Case {
    float metresPerSecond;
    bool animated;
  };
  // The limit is strict: exactly 100 km/h plays nothing, while 100.5 does.
  for (const Case& c : {Case{exact, false}, Case{60.0f / 3.6f, false}, Case{100.5f / 3.6f, true}}) {
    SCOPED_TRACE(::testing::Message() << c.metresPerSecond * 3.6f << " km/h");
    // An animation left from an earlier case would otherwise be taken for this one's.
    Model().GetComponent<Tween>()->StopAll();
    body.SetVelocity({c.metresPerSecond, 0.0f, 0.0f});
    if (c.metresPerSecond == exact) {
      ASSERT_EQ(Car().Speed(), 100.0f);
    }
    log.Clear();
    Reactions().OnTriggerEnter(Volume(ramp));
    EXPECT_TRUE(log.Contains("RAMP ENTER"));
    EXPECT_EQ(AnyJumpAnimationPlaying(), c.animated);
    Reactions().OnTriggerExit(Volume(ramp));
    EXPECT_TRUE(log.Contains("RAMP Exit"));
  }
}

TEST_F(TrackTriggersTest, ACrashRaisesTheReviveOfferOnlyWhileNoneIsUpAndTheLevelHasNotFailed) {
  GamePlayManager& m = Ready(1, 3);
  GameObject& zone = *Tagged(Level(), "Crash").front();
  const Vector3 before = Body().Velocity();
  Reactions().OnTriggerEnter(Volume(zone));
  EXPECT_TRUE(GamePlayManager::revive_ad);
  EXPECT_TRUE(Shown(m.revive_panel));
  EXPECT_EQ(Body().Velocity().x, before.x);  // the vehicle is not stopped
  EXPECT_FALSE(Frozen());

  // Hiding the panel leaves revive_ad set, and that flag alone must keep the offer from coming
  // back.
  m.revive_panel->SetActive(false);
  Reactions().OnTriggerEnter(Volume(zone));
  EXPECT_FALSE(Shown(m.revive_panel));

  // Now the flag is clear and only the failed level can hold the offer back.
  GamePlayManager::revive_ad = false;
  GamePlayManager::isLevelFailed = true;
  Reactions().OnTriggerEnter(Volume(zone));
  EXPECT_FALSE(Shown(m.revive_panel));
  EXPECT_FALSE(GamePlayManager::revive_ad);
}

// --- Small track components ----------------------------------------------------------------------

TEST(TrackPropsTest, APropSpinsByItsSpeedTimesTheClockSpeedEachFrame) {
  Engine engine;
  GameObject* prop = engine.CreateObject("Prop");
  prop->AddComponent<grari>()->speed = 2.0f;
  engine.Frame();
  const float start = prop->transform().LocalEulerAngles().z;
  // Two degrees times a clock speed of 0.5 over ten frames makes 10 degrees. The turn goes by
  // frames, not seconds, and a stopped clock adds nothing.
  engine.clock().SetTimeScale(0.5f);
  engine.RunFrames(10);
  EXPECT_NEAR(prop->transform().LocalEulerAngles().z - start, 10.0f, 0.01f);
  engine.clock().SetTimeScale(0.0f);
  engine.RunFrames(10);
  EXPECT_NEAR(prop->transform().LocalEulerAngles().z - start, 10.0f, 0.01f);
}

TEST(TrackPropsTest, SetTimeScaleRestoresTheClockWhenItFirstBecomesActive) {
  Engine engine;
  GameObject* panel = engine.CreateObject("Panel");
  // The panel is switched off before the component is added, so the component cannot act until the
  // panel is shown.
  panel->SetActive(false);
  panel->AddComponent<Set_TimeScale>();
  engine.clock().SetTimeScale(0.1f);
  engine.Frame();
  EXPECT_FLOAT_EQ(engine.clock().TimeScale(), 0.1f);
  panel->SetActive(true);
  engine.Frame();
  EXPECT_FLOAT_EQ(engine.clock().TimeScale(), 1.0f);
}

}  // namespace
}  // namespace stunt
