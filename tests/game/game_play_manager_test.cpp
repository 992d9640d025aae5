/*
 * Plays levels through the gameplay controller and checks its state at chosen moments, from the
 * start through the countdown, panels, sound, nitro and respawn to the way out. Stored preferences
 * and static flags are the input, so a test sets them before Start, which plays the level and
 * notes the game time. Frames then run until a given game time or condition, and the panels,
 * components, preferences, log and sent events are compared. Game time slows while a panel is
 * open, so waits in engine seconds and in game time differ there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/complete_fail.h"
#include "game/game_play_manager.h"
#include "game/nos_holder.h"
#include "gameplay_rig.h"
#include "media/audio_clip_player.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/packages/follow_camera.h"
#include "platform/packages/motion_blur.h"
#include "platform/packages/vehicle_inputs.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/camera.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/test_ads_controller.h"

namespace stunt {
namespace {

using testing::GameplayRig;
using testing::Shown;

class GamePlayManagerTest : public ::testing::Test, public GameplayRig {
 protected:
  // Runs until `seconds` of game time have passed since the controller started.
  void RunToGameTime(double seconds) {
    while (engine.clock().GameTime() < startedAt_ + seconds) engine.Frame();
  }
  // The start time is taken after Play returns, so the times given to RunToGameTime count from the
  // running level. A test that calls Play directly leaves the earlier value in place.
  GamePlayManager& Start(int mode, int level) {
    GamePlayManager& manager = Play(mode, level);
    startedAt_ = engine.clock().GameTime();
    return manager;
  }
  // An unset reference counts as not visible. An object that is itself switched on but sits under
  // a hidden parent does too, because activeInHierarchy looks at the parents.
  static bool Visible(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }
  // The one element of a list switched on, -1 for none, -2 for several.
  static int ShownIndex(const std::vector<Ref<GameObject>>& list) {
    int shown = -1;
    for (size_t i = 0; i < list.size(); ++i) {
      // With elements 1, 3 and 4 on, the value goes from -1 to 1, then to -2, and stays -2,
      // because only -1 lets an index in.
      if (Shown(list[i])) shown = shown == -1 ? static_cast<int>(i) : -2;
    }
    return shown;
  }
  Camera& DrivingCamera() const { return *Manager()._camera->GetComponentInChildren<Camera>(true); }
  AudioClipPlayer& MusicPlayer() const { return *Manager().mediaPlayer->GetComponent<AudioClipPlayer>(); }
  AudioSource& MusicSource() const { return *Manager().audioGPf->GetComponent<AudioSource>(); }
  NosHolder& Nos() const { return *Car().gameObject()->GetComponent<NosHolder>(); }

  double startedAt_ = 0.0;
};

// --- Start ---------------------------------------------------------------------

TEST_F(GamePlayManagerTest, StartClearsWhatCarriedOverAndPutsTheChosenLevelAndVehicleOnTheLine) {
  // These keys and the static flags below hold values as an earlier level could leave them, so a
  // zero or false after Start proves that the start cleared them.
  for (const char* key :
       {PrefKeys::CloseAdsPanel, PrefKeys::UseFlooringId, PrefKeys::ShowAdsHere, PrefKeys::FromNext}) {
    PrefStore::SetInt(key, 1);
  }
  GamePlayManager::isLevelComplete = GamePlayManager::isLevelFailed = GamePlayManager::revive_ad = true;
  // Owed rewards are not cleared: the scene's deferred grant pays them.
  GamePlayManager::loadingHome = GamePlayManager::loadingnext = true;
  PrefStore::SetInt(PrefKeys::SelectedVehicleIndex, 2);

  GamePlayManager& m = Start(0, 7);
  for (const char* key :
       {PrefKeys::CloseAdsPanel, PrefKeys::UseFlooringId, PrefKeys::ShowAdsHere, PrefKeys::FromNext}) {
    EXPECT_EQ(PrefStore::GetInt(key), 0) << key;
  }
  EXPECT_FALSE(GamePlayManager::isLevelComplete || GamePlayManager::isLevelFailed || GamePlayManager::revive_ad ||
               GamePlayManager::loadingHome || GamePlayManager::loadingnext);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Tutorial), 1);
  EXPECT_EQ(m.currentLevel, 7);
  EXPECT_EQ(m.carIndex, 2);
  EXPECT_EQ(m.earning, 0);
  EXPECT_TRUE(log.Contains("CURRENT LEVEL SELECTED--->>> : 7"));

  // Lists count from 0 and levels from 1, so level 7 is entry 6. Vehicles are numbered from 0 as
  // they are stored, so vehicle 2 is entry 2.
  for (size_t i = 0; i < m._levels.size(); ++i) {
    EXPECT_EQ(Shown(m._levels[i]), i == 6) << "level " << i + 1;
    // Only the level played has its track built (and its finish stage wired); the rest wait empty.
    EXPECT_EQ(m._levels[i]->ChildCount() > 0, i == 6) << "level " << i + 1;
    EXPECT_EQ(static_cast<bool>(m.activeTheFinishObjectCode[i]), i == 6) << "level " << i + 1;
  }
  for (size_t i = 0; i < m._cars.size(); ++i) {
    EXPECT_EQ(Shown(m._cars[i]), i == 2) << "vehicle " << i;
    // Only the vehicle driven has its body and parts built; the rest wait empty under their names.
    EXPECT_EQ(m._cars[i]->ChildCount() > 0, i == 2) << "vehicle " << i;
    EXPECT_EQ(m._cars[i]->name(), "Vehicle" + std::to_string(i));
  }
  for (const auto& model : m._cut_scenes_cars) EXPECT_FALSE(Shown(model));
  EXPECT_EQ(m.rccCar.Get(), m._cars[2]->GetComponent<VehicleController>());
  // The vehicle starts at entry 0 of the positions although level 7 is played, and the same object
  // is the first checkpoint, so a respawn before any savepoint returns to the start.
  EXPECT_NEAR(Vector3::Distance(m._cars[2]->transform().Position(), m._positionInEachLevel[0]->transform().Position()),
              0.0f, 0.01f);
  EXPECT_EQ(m.checkpointTransform, m._positionInEachLevel[0]);
  EXPECT_TRUE(Shown(m._camera));
  EXPECT_EQ(m._camera->GetComponent<FollowCamera>()->target, m._cars[2]);
  EXPECT_EQ(m.levelNum->Child(0)->GetComponent<Text>()->text, "LEVEL : 7");
  EXPECT_FALSE(Shown(m.gameplay));
  EXPECT_EQ(FieldValueText(*ReadField(m, "gameplay")), "Gameplay");  // scripts check panels by field name
  EXPECT_FALSE(Shown(m._levels[6]->Child(0)));                       // comes on with the end of the countdown
  EXPECT_EQ(m.respawn_count->text, std::to_string(m.respawn_counter));
  EXPECT_FALSE(Shown(m.respawn_text));
  EXPECT_TRUE(Shown(m.respawn_ad));
  EXPECT_TRUE(device.MultiTouchEnabled());
}

TEST_F(GamePlayManagerTest, ALentVehicleIsDrivenOnceAndTheLoanIsUsedUp) {
  struct Case {
    int useDummy;
    int dummyCar;
    int selected;
    int driven;
  };
  // The lent vehicle wins over the selected one only while the use flag is 1. The last case lends
  // vehicle 0, which shows that 0 is a valid loan and not read as "none".
  for (const Case& c : {Case{1, 4, 2, 4}, Case{0, 4, 2, 2}, Case{1, 0, 7, 0}}) {
    PrefStore::SetInt(PrefKeys::UseDummyCar, c.useDummy);
    PrefStore::SetInt(PrefKeys::DummyCar, c.dummyCar);
    PrefStore::SetInt(PrefKeys::SelectedVehicleIndex, c.selected);
    GamePlayManager& m = Start(0, 1);
    EXPECT_EQ(m.carIndex, c.driven) << c.useDummy << c.dummyCar << c.selected;
    EXPECT_TRUE(Shown(m._cars[static_cast<size_t>(c.driven)]));
    // Start clears the flag itself, so the next level goes back to the selected vehicle. DummyCar
    // needs no clearing, as the second case shows: with the flag at 0 its 4 is ignored.
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::UseDummyCar), 0);
    // Events count vehicles from 1, so driving vehicle 4 sends "car5_selected".
    EXPECT_TRUE(Sent("car" + std::to_string(c.driven + 1) + "_selected"));
  }
}

TEST_F(GamePlayManagerTest, AVehiclePutIntoTheLevelLaterIsBuiltThenLikeTheOneDrivenFromTheStart) {
  // Granted into a running level (a video's vehicle owed to this scene), a
  // vehicle not driven so far gets its body, wheels, boost and track
  // reactions then, named and placed as the first one, and is the one driven.
  PrefStore::SetInt(PrefKeys::SelectedVehicleIndex, 1);
  GamePlayManager& m = Start(0, 4);
  const GameObject& first = *m._cars[1];
  ASSERT_EQ(m._cars[6]->ChildCount(), 0);
  // Lists the names of the children and then the component types, both in the order they were
  // added. Comparing two such lists therefore fails on a missing part, an extra one or a different
  // build order.
  const auto parts = [](const GameObject& car) {
    std::vector<std::string> names;
    for (int i = 0; i < car.ChildCount(); ++i) names.push_back(car.Child(i)->name());
    for (const auto& c : car.Components()) names.push_back(c->TypeName());
    return names;
  };
  // The offer is set by hand instead of rolled, so the test knows which vehicle is granted and can
  // check beforehand that it is still empty.
  m.give_car = 6;
  m.GrantOfferedVehicle();
  engine.Frame();
  GameObject& granted = *m._cars[6];
  EXPECT_EQ(m.carIndex, 6);
  EXPECT_TRUE(Shown(m._cars[6]));
  EXPECT_FALSE(Shown(m._cars[1]));
  EXPECT_EQ(granted.Parent()->name(), "Vehicles");
  EXPECT_EQ(parts(granted), parts(first));
  EXPECT_EQ(m.rccCar.Get(), granted.GetComponent<VehicleController>());
  EXPECT_TRUE(m.rccCar->frontWheel && m.rccCar->rearWheel);
  EXPECT_EQ(m._camera->GetComponent<FollowCamera>()->target, m._cars[6]);
  EXPECT_NEAR(Vector3::Distance(granted.transform().Position(), m._positionInEachLevel[0]->transform().Position()),
              0.0f, 0.01f);
  EXPECT_EQ(granted.GetComponent<NosHolder>()->MaxFOV, first.GetComponent<NosHolder>()->MaxFOV);
  const auto* reactions = granted.GetComponent<CompleteFail>();
  ASSERT_NE(reactions, nullptr);
  EXPECT_EQ(reactions->career.Get(), &m);
  ASSERT_TRUE(reactions->campos1 && reactions->campos2);
  // The camera positions must be the granted vehicle's own children. The win camera checked below
  // is the opposite case: one object shared by both vehicles.
  EXPECT_TRUE(reactions->campos1->transform().IsChildOf(&granted.transform()));
  EXPECT_EQ(reactions->win_cam, first.GetComponent<CompleteFail>()->win_cam);
  // Granting a vehicle does not take the first one apart: entry 1 is hidden but keeps its
  // children, so two entries are built from here on.
  for (size_t i = 0; i < m._cars.size(); ++i) {
    EXPECT_EQ(m._cars[i]->ChildCount() > 0, i == 1 || i == 6) << "vehicle " << i;
  }
}

TEST_F(GamePlayManagerTest, LevelStartIsReportedByModeLevelAndVideoTrial) {
  struct Case {
    int mode;
    int level;
    int dummyLevel;
    const char* event;
  };
  // The event counts modes from 1, so mode 0 at level 7 gives "mode1_lvl7_start". A stored
  // DummyLevel of 1 adds "_from_video" and hides the skip button.
  for (const Case& c :
       {Case{0, 7, 0, "mode1_lvl7_start"}, Case{1, 3, 0, "mode2_lvl3_start"},
        Case{1, 12, 1, "mode2_lvl12_start_from_video"}, Case{0, 50, 1, "mode1_lvl50_start_from_video"}}) {
    PrefStore::SetInt(PrefKeys::DummyLevel, c.dummyLevel);
    GamePlayManager& m = Start(c.mode, c.level);
    EXPECT_TRUE(Sent(c.event)) << c.event;
    // A level on trial cannot be skipped by video.
    EXPECT_EQ(Shown(m.skip_level_button), c.dummyLevel == 0) << c.event;
  }
  EXPECT_TRUE(Sent("car1_selected"));
}

TEST_F(GamePlayManagerTest, ALevelNumberOutsideTheSceneIsPlayedAsTheNearestLevel) {
  struct Case {
    int selected;
    int played;
    int stored;
  };
  // A scene reached before any level was chosen (the tutorial on a first launch reads 0).
  for (const Case& c : {Case{0, 1, 1}, Case{-3, 1, 1}, Case{51, 50, 51}}) {
    // The log is emptied before each start so that the count below covers this start alone.
    log.Clear();
    GamePlayManager& m = Start(0, c.selected);
    EXPECT_EQ(m.currentLevel, c.played) << c.selected;
    EXPECT_TRUE(Shown(m._levels[static_cast<size_t>(c.played - 1)]));
    // The two ends differ. A number below 1 is corrected in storage as well and logged as a
    // warning, so 0 and -3 are stored as 1. A number past the last level is played as 50 but stays
    // stored as 51, and is logged as an error.
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), c.stored);
    EXPECT_EQ(log.CountLevel(c.selected < 1 ? LogLevel::Warning : LogLevel::Error), 1) << c.selected;
    EXPECT_TRUE(Sent("mode1_lvl" + std::to_string(c.played) + "_start"));
  }
  Start(0, 0);
  // After a start at 0, Next must store 2: it counts on from level 1, which was really played, not
  // from the 0 that was asked for.
  Manager().Next();
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), 2);

  PrefStore::SetInt(PrefKeys::SelectedVehicleIndex, 15);
  log.Clear();
  // A vehicle number past the list falls back to vehicle 0 with one error, not to the nearest
  // vehicle as a level number does.
  EXPECT_EQ(Start(0, 1).carIndex, 0);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(GamePlayManagerTest, StoredSettingsAreShownAndApplied) {
  PrefStore::SetFloat(PrefKeys::MasterVolume, 0.3f);
  PrefStore::SetFloat(PrefKeys::MusicVolume, 0.6f);
  PrefStore::SetInt(PrefKeys::Volume, 1);
  PrefStore::SetInt(PrefKeys::Music, 1);
  PrefStore::SetInt(PrefKeys::Controls, 2);
  GamePlayManager& m = Start(0, 1);
  EXPECT_FLOAT_EQ(m.master_volume->value(), 0.3f);
  EXPECT_FLOAT_EQ(m.music_volume->value(), 0.6f);
  EXPECT_FLOAT_EQ(MusicSource().volume(), 0.6f);
  EXPECT_EQ(ShownIndex(m.volumeGlow), 1);
  EXPECT_EQ(ShownIndex(m.musicglow), 1);
  EXPECT_EQ(ShownIndex(m.controls), 2);
  EXPECT_EQ(VehicleInputs::mobileController, MobileController::Gyro);
  // The slider has its stored value right after Start, but the listener takes the master volume in
  // the per-frame update, so one frame must pass before it is read.
  engine.Frame();
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.3f);
}

// --- Countdown -----------------------------------------------------------------

TEST_F(GamePlayManagerTest, TheCountdownShowsItsNumbersAndShotsAtTheirTimes) {
  // One moment of the countdown and what must be on screen then. Pairs such as 2.95 and 3.05 stand
  // 0.05 s either side of a change, here number 0 going off at 3 s while shot 0 stays on.
  struct Row {
    double at;
    int number;  // shown countdown number, -1 none
    int shot;    // shown camera shot, -1 none
    bool blank;
    bool particles;
    bool skip;
    bool drivingCamera;
    bool driving;  // HUD on, countdown panel off, the level's first child on
  };
  // Mid-way through each step, and just either side of a few of its edges.
  const Row rows[] = {
      {0.25, -1, -1, false, true, false, true, false},  {1.0, -1, -1, true, false, false, true, false},
      {1.45, -1, -1, true, false, false, true, false},  {1.55, 0, 0, false, true, false, false, false},
      {2.95, 0, 0, false, true, false, false, false},   {3.05, -1, 0, true, false, false, false, false},
      {3.5, -1, 0, true, false, false, false, false},   {4.75, 1, 1, false, true, true, false, false},
      {6.0, -1, 1, true, false, true, false, false},    {7.25, 2, 2, false, true, true, false, false},
      {8.5, -1, 2, true, false, true, false, false},    {9.75, 3, 3, false, true, true, false, false},
      {11.0, -1, 3, true, true, true, false, false},    {11.45, -1, 3, true, true, true, false, false},
      {11.55, -1, -1, false, false, false, true, true}, {11.75, -1, -1, false, false, false, true, true},
  };

  GamePlayManager& m = Start(0, 4);
  // All rows share one running level, and RunToGameTime can only move forward, so the rows must
  // stay in rising order of time. An earlier time placed later would be checked at the wrong
  // moment.
  for (const Row& row : rows) {
    RunToGameTime(row.at);
    SCOPED_TRACE(::testing::Message() << "at " << row.at << " s");
    EXPECT_EQ(ShownIndex(m.allTimerCount), row.number);
    EXPECT_EQ(ShownIndex(m.camerasCount), row.shot);
    EXPECT_EQ(Visible(m.blank_screen), row.blank);
    EXPECT_EQ(Visible(m.particlestartcarpos), row.particles);
    EXPECT_EQ(Visible(m.skipbuttonf), row.skip);
    EXPECT_EQ(DrivingCamera().enabled(), row.drivingCamera);
    EXPECT_EQ(Visible(m.gameplay), row.driving);
    EXPECT_EQ(Visible(m.counterPanelStart), !row.driving);
    EXPECT_EQ(Visible(m._levels[3]->Child(0)), row.driving);
    EXPECT_EQ(m.CountdownRunning(), !row.driving);
  }
  EXPECT_FALSE(Visible(m.allcharsStart));
  engine.RunFrames(2);
  EXPECT_TRUE(MusicPlayer().IsPlaying());
}

TEST_F(GamePlayManagerTest, SkippingTheCountdownEndsItAtOnceForGood) {
  GamePlayManager& m = Start(1, 2);
  // By the countdown table, 4.75 s is in the middle of number 1 and shot 1, so the skip has
  // something on screen to remove.
  RunToGameTime(4.75);
  ASSERT_EQ(ShownIndex(m.allTimerCount), 1);
  m.skipCounterScene();
  EXPECT_EQ(ShownIndex(m.allTimerCount), -1);
  EXPECT_EQ(ShownIndex(m.camerasCount), -1);
  EXPECT_FALSE(Visible(m.blank_screen) || Visible(m.particlestartcarpos) || Visible(m.counterPanelStart));
  EXPECT_TRUE(Visible(m.gameplay) && Visible(m._levels[1]->Child(0)) && DrivingCamera().enabled());
  // The last countdown change comes at about 11.5 s. Running on to 13 s passes the times of all
  // the skipped steps, so a timer still pending would bring a number, a shot or the blank screen
  // back.
  RunToGameTime(13.0);
  EXPECT_EQ(ShownIndex(m.allTimerCount), -1);
  EXPECT_EQ(ShownIndex(m.camerasCount), -1);
  EXPECT_FALSE(Visible(m.blank_screen));
}

TEST_F(GamePlayManagerTest, TheGiftBoxComesThreeToSevenSecondsAfterTheCountdown) {
  std::set<int> delays;
  for (int run = 0; run < 6; ++run) {
    GamePlayManager& m = Start(0, 1);
    m.skipCounterScene();
    const double skippedAt = engine.clock().GameTime();
    ASSERT_TRUE(engine.RunUntil([&] { return Shown(m.Gift_box->gameObject()); }, 8.0));
    const double delay = engine.clock().GameTime() - skippedAt;
    // The bounds are 3 and 7 s with a little room, since the box is noticed only at the end of a
    // frame, which can be slightly after its time.
    EXPECT_GE(delay, 2.99);
    EXPECT_LE(delay, 7.05);
    // Rounding removes the frame jitter, so 4.98 and 5.02 both count as 5. The set then holds more
    // than one value only if the runs really drew different delays.
    delays.insert(static_cast<int>(std::round(delay)));
  }
  EXPECT_GT(delays.size(), 1u);  // drawn, not fixed
}

// --- Panels ----------------------------------------------------------------------

TEST_F(GamePlayManagerTest, PausingTwiceOpensThePanelOnceAndResumeRestoresTheLevel) {
  GamePlayManager& m = Start(0, 3);
  ReadyToDrive();
  m.Pause();
  m.Pause();
  // Whichever panel opened first keeps the others shut: the second Pause and the settings call
  // must both do nothing. The end of the test tries it the other way round, with the settings open
  // first.
  m.setting_control();
  EXPECT_TRUE(Shown(m.levelPausePanel));
  EXPECT_FALSE(Shown(m.setting_panel));
  EXPECT_FALSE(Shown(m._cars[0]) || Shown(m._levels[2]));
  EXPECT_FLOAT_EQ(engine.clock().TimeScale(), 0.1f);
  m.Resume();
  EXPECT_FALSE(Shown(m.levelPausePanel));
  EXPECT_TRUE(Shown(m._cars[0]) && Shown(m._levels[2]));
  // One Resume undoes both Pause calls. The second call must not have saved the slowed clock or
  // the hidden level as the state to return to.
  EXPECT_FLOAT_EQ(engine.clock().TimeScale(), 1.0f);
  EXPECT_FALSE(m.isbuttontouched);

  m.setting_control();
  m.Pause();
  EXPECT_TRUE(Shown(m.setting_panel));
  EXPECT_FALSE(Shown(m.levelPausePanel));
  EXPECT_FLOAT_EQ(engine.clock().TimeScale(), 0.1f);
}

TEST_F(GamePlayManagerTest, TimersRunTenTimesSlowerWhileAPanelIsOpen) {
  GamePlayManager& m = Start(0, 1);
  RunToGameTime(0.1);
  // The clock then runs at 0.1, so 10 s of frames add 1 s to the 0.1 s already played. At 1.1 s
  // the blank screen is up. Another 5 s add 0.5 s, and at 1.6 s number 0 shows, as in the
  // countdown table.
  m.setting_control();
  engine.RunFor(10.0);  // one second of game time
  EXPECT_TRUE(Visible(m.blank_screen));
  EXPECT_EQ(ShownIndex(m.allTimerCount), -1);
  engine.RunFor(5.0);
  EXPECT_EQ(ShownIndex(m.allTimerCount), 0);
  EXPECT_NEAR(engine.clock().GameTime() - startedAt_, 1.6, 0.05);
}

TEST_F(GamePlayManagerTest, ClosingTheSettingsTakesAnAdBreakOnEveryThirdCall) {
  struct Case {
    int counter;
    bool overlay;
    int next;
  };
  // The stored counter goes 0, 1, 2 and back to 0, and the ad overlay appears only on the call
  // that finds it at 0.
  for (const Case& c : {Case{0, true, 1}, Case{1, false, 2}, Case{2, false, 0}}) {
    GamePlayManager& m = Start(0, 1);
    engine.CreateObject("Ads")->AddComponent<testing::TestAdsController>();
    m.skipCounterScene();
    PrefStore::SetInt(PrefKeys::AdsCounter, c.counter);
    m.setting_control();
    m.hide_controls();
    EXPECT_EQ(Shown(m.LoadingPanel_ADs), c.overlay) << c.counter;
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::AdsCounter), c.next);
    EXPECT_FALSE(Shown(m.setting_panel));
    // The clock is back at full speed even in the case where the ad overlay is still up.
    EXPECT_FLOAT_EQ(engine.clock().TimeScale(), 1.0f);
  }
}

// --- Sound and steering ------------------------------------------------------------

TEST_F(GamePlayManagerTest, TheMasterVolumeFollowsTheSliderEveryFrameAndThePauseMenuStoresIt) {
  PrefStore::SetFloat(PrefKeys::MasterVolume, 0.8f);
  PrefStore::SetFloat(PrefKeys::MusicVolume, 0.5f);
  GamePlayManager& m = Start(0, 1);
  engine.Frame();
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.8f);
  // The controller writes the listener's volume each frame from the slider, so a value set from
  // elsewhere lasts until the next frame at most.
  AudioListener::volume = 0.0f;  // muted by someone else
  engine.Frame();
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.8f);

  // Outside the pause menu a slider change is heard but not stored.
  m.master_volume->SetValue(0.4f);
  engine.Frame();
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.4f);
  EXPECT_FLOAT_EQ(PrefStore::GetFloat(PrefKeys::MasterVolume), 0.8f);

  m.skipCounterScene();
  m.Pause();
  m.master_volume->SetValue(0.0f);
  m.music_volume->SetValue(0.25f);
  engine.Frame();
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.0f);
  EXPECT_FLOAT_EQ(PrefStore::GetFloat(PrefKeys::MasterVolume), 0.0f);
  EXPECT_FLOAT_EQ(PrefStore::GetFloat(PrefKeys::MusicVolume), 0.25f);
  EXPECT_FLOAT_EQ(MusicSource().volume(), 0.25f);
  // The stored Volume key is 1 for silence and 0 for sound, so a slider at 0 sets it to 1 and
  // lights entry 1. Moving the slider to 0.6 turns both back to 0.
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Volume), 1);
  EXPECT_EQ(ShownIndex(m.volumeGlow), 1);
  m.master_volume->SetValue(0.6f);
  engine.Frame();
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Volume), 0);
  EXPECT_EQ(ShownIndex(m.volumeGlow), 0);

  m.VolumeOf();
  EXPECT_EQ(m.master_volume->value(), 0.0f);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Volume), 1);
  // Switching the sound on puts the slider at full volume; it does not bring back the 0.6 from
  // before it was switched off.
  m.VolumeOn();
  EXPECT_EQ(m.master_volume->value(), 1.0f);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Volume), 0);
  EXPECT_EQ(ShownIndex(m.volumeGlow), 0);
}

TEST_F(GamePlayManagerTest, TheMusicSwitchFollowsTheStoredKeysAndTheButtons) {
  struct Case {
    int music;
    int sound;
    bool playerShown;
    bool sourceOn;
    bool playing;
  };
  // Only while "Sound" is 0 or 1 does the switch act; otherwise the scene stays as built.
  for (const Case& c :
       {Case{0, 0, true, true, true}, Case{1, 0, false, false, false}, Case{0, 1, true, true, true},
        Case{1, 1, false, false, false}, Case{0, 2, true, true, false}, Case{1, 2, true, true, false}}) {
    // Music is 0 for on and 1 for off. With Sound at 2 the switch does nothing, so the player and
    // its source stay on for either Music value, but nothing plays.
    PrefStore::SetInt(PrefKeys::Music, c.music);
    PrefStore::SetInt(PrefKeys::Sound, c.sound);
    GamePlayManager& m = Start(0, 1);
    m.skipCounterScene();
    // The music is checked after two frames, not straight after the skip, since playback gets
    // going in the frame updates.
    engine.RunFrames(2);
    SCOPED_TRACE(::testing::Message() << "Music " << c.music << " Sound " << c.sound);
    EXPECT_EQ(Shown(m.mediaPlayer), c.playerShown);
    EXPECT_EQ(MusicSource().enabled(), c.sourceOn);
    EXPECT_EQ(MusicSource().isPlaying(), c.playing);
  }

  PrefStore::SetInt(PrefKeys::Sound, 0);
  GamePlayManager& m = Start(0, 1);
  m.skipCounterScene();
  m.MusicOff();
  engine.RunFrames(2);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Music), 1);
  EXPECT_EQ(ShownIndex(m.musicglow), 1);
  EXPECT_FALSE(Shown(m.mediaPlayer) || MusicSource().enabled() || MusicSource().isPlaying());
  m.MusicOn();
  engine.RunFrames(2);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Music), 0);
  EXPECT_EQ(ShownIndex(m.musicglow), 0);
  EXPECT_TRUE(Shown(m.mediaPlayer) && MusicSource().isPlaying());

  // Resuming applies the stored switch again.
  PrefStore::SetInt(PrefKeys::Music, 1);
  m.Pause();
  m.Resume();
  engine.RunFrames(2);
  EXPECT_FALSE(Shown(m.mediaPlayer) || MusicSource().isPlaying());
}

TEST_F(GamePlayManagerTest, TheSteeringModeIsHighlightedSetOnThePackageAndStored) {
  GamePlayManager& m = Start(0, 1);
  struct Case {
    int index;
    MobileController mode;
  };
  // Index 5 stands for no mode: it is stored as given, lights none of the three entries and leaves
  // the touch screen mode that the case before had set.
  for (const Case& c : {Case{1, MobileController::SteeringWheel}, Case{2, MobileController::Gyro},
                        Case{0, MobileController::TouchScreen}, Case{5, MobileController::TouchScreen}}) {
    m.SetMobileController(c.index);
    EXPECT_EQ(VehicleInputs::mobileController, c.mode) << c.index;
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::Controls), c.index);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Shown(m.controls[static_cast<size_t>(i)]), i == c.index) << c.index;
  }
}

// --- Nitro ---------------------------------------------------------------------

TEST_F(GamePlayManagerTest, NitroNeedsFourWheelsOnTheGroundAndFiveKilometresPerHour) {
  GamePlayManager& m = Start(0, 1);
  ReadyToDrive();
  ASSERT_TRUE(Car().AllWheelsGrounded());
  MotionBlur& blur = *m._camera->GetComponentInChildren<MotionBlur>(true);
  AudioSource& nitroSound = *Car().gameObject()->GetComponent<AudioSource>();

  // Velocities are in metres per second, so dividing by 3.6 converts from km/h. 4.9 km/h is about
  // 1.36 m/s and 5.2 km/h about 1.44 m/s, just either side of the limit of 5.
  Body().SetVelocity({4.9f / 3.6f, 0.0f, 0.0f});
  m.NosDown();
  EXPECT_FALSE(Nos().IsNosRun);
  EXPECT_FALSE(blur.enabled() || Shown(m.nosParticle) || nitroSound.isPlaying());

  Body().SetVelocity({5.2f / 3.6f, 0.0f, 0.0f});
  m.NosDown();
  EXPECT_TRUE(Nos().IsNosRun);
  // The boost flag, the blur, the particles and the sound go on together and must go off together
  // in NosUp, so each is checked both ways.
  EXPECT_TRUE(blur.enabled() && Shown(m.nosParticle) && nitroSound.isPlaying());
  m.NosUp();
  EXPECT_FALSE(Nos().IsNosRun);
  EXPECT_FALSE(blur.enabled() || Shown(m.nosParticle) || nitroSound.isPlaying());

  // Front wheels up in a wheelie: refused although the rear pair is down and the car is quick.
  Body().SetVelocity({8.0f, 0.0f, 0.0f});
  Body().SetAngularVelocity(150.0f);
  // The spin needs some steps to lift the front, so the engine runs one physics step at a time
  // until wheel 0 is up while wheel 2 still touches. 8 m/s is 28.8 km/h, so speed cannot be the
  // reason for the refusal.
  ASSERT_TRUE(
      engine.RunUntil([&] { return !Car().WheelGrounded(0) && Car().WheelGrounded(2); }, 1.0, Clock::kFixedStep));
  m.NosDown();
  EXPECT_FALSE(Nos().IsNosRun);

  // All wheels in the air.
  engine.RunFor(2.0);
  Car().gameObject()->transform().SetPosition({20.0f, 10.0f, 0.0f});
  // The wheels' ground contact is renewed by physics steps, so after the jump a few must run
  // before the wheels count as in the air.
  engine.RunFrames(3, Clock::kFixedStep);
  ASSERT_FALSE(Car().AnyWheelGrounded());
  // The vehicle is still fast enough for nitro, so the refusal that follows can only come from the
  // wheels.
  ASSERT_GT(Car().Speed(), 5.0f);
  m.NosDown();
  EXPECT_FALSE(Nos().IsNosRun);
}

TEST_F(GamePlayManagerTest, TheBoostPushesUpToItsCapWidensTheViewAndEndsWhenTheFrontLifts) {
  GamePlayManager& m = Start(0, 1);
  ReadyToDrive();
  NosHolder& nos = Nos();
  Camera& view = DrivingCamera();
  ASSERT_EQ(nos.mainCam.Get(), &view);
  ASSERT_FLOAT_EQ(view.fieldOfView, nos.minFOV);

  // Capped: no push once the vehicle is as fast as `maxVelocity`.
  nos.maxVelocity = 3.0f;
  // The flag is set directly, which bypasses NosDown and its checks of wheels and speed, so this
  // part tests the push alone.
  nos.IsNosRun = true;
  engine.RunFor(1.0, Clock::kFixedStep);
  EXPECT_GT(Body().Velocity().x, 2.5f);
  EXPECT_LT(Body().Velocity().Length(), 3.3f);
  // The view widens by CameraFovSpeed each second, so after 1 s it stands at minFOV plus that
  // amount, give or take a frame.
  EXPECT_NEAR(view.fieldOfView, nos.minFOV + nos.CameraFovSpeed, 0.5f);
  EXPECT_TRUE(Shown(nos.AfterBurner));

  // Otherwise the whole vehicle gains `value` m/s each second, whatever it weighs.
  nos.maxVelocity = 50.0f;
  const float before = Body().Velocity().x;
  engine.RunFor(1.0, Clock::kFixedStep);
  EXPECT_NEAR(Body().Velocity().x - before, nos.value, 1.0f);
  // Widening stops at the first step that reaches MaxFOV, so the view may end slightly past it, by
  // up to 0.25. On the way back it must land on minFOV exactly.
  EXPECT_LE(view.fieldOfView, nos.MaxFOV + 0.25f);
  EXPECT_GE(view.fieldOfView, nos.MaxFOV);

  nos.IsNosRun = false;
  engine.RunFor(2.0, Clock::kFixedStep);
  EXPECT_EQ(view.fieldOfView, nos.minFOV);
  EXPECT_FALSE(Shown(nos.AfterBurner));

  // The front wheels leaving the ground end the boost as the nitro button's release does.
  m.NosDown();
  ASSERT_TRUE(nos.IsNosRun);
  // Only the height changes. Once physics steps have noticed that the front wheels are off the
  // ground, the boost must end without a call to NosUp, and the blur and particles must go with
  // it.
  Car().gameObject()->transform().SetPosition({Body().transform().Position().x, 12.0f, 0.0f});
  engine.RunFrames(3, Clock::kFixedStep);
  EXPECT_FALSE(nos.IsNosRun);
  EXPECT_FALSE(m._camera->GetComponentInChildren<MotionBlur>(true)->enabled());
  EXPECT_FALSE(Shown(m.nosParticle));
}

// --- Respawn -------------------------------------------------------------------

TEST_F(GamePlayManagerTest, RespawnPutsTheVehicleOnTheCheckpointHoldsItAndFreesTheButtonAfterOnePointSixSeconds) {
  GamePlayManager& m = Start(0, 2);
  ReadyToDrive();
  GameObject* checkpoint = m._levels[1]->transform().Find("Savepoint1")->gameObject()->Child(0);
  m.checkpointTransform = checkpoint;
  m._camera->GetComponent<FollowCamera>()->SetEnabled(false);  // so the rig stays where the respawn puts it
  Body().SetVelocity({12.0f, 0.0f, 0.0f});

  const double pressed = engine.clock().GameTime();
  // Steps the engine one physics step at a time up to a moment counted from the press. It only
  // moves forward, so the calls below must come in rising order.
  auto at = [&](double seconds) {
    while (engine.clock().GameTime() < pressed + seconds) engine.Frame(Clock::kFixedStep);
  };
  // The checks stand 0.04 s past each stage. The vehicle is placed and held at 0.1 s, the
  // double-tap guard ends at 0.5 s, the vehicle is let go at 0.8 s, and the button comes back at
  // 1.6 s.
  m.respawnCar();
  EXPECT_TRUE(m.isbuttontouched && m.CarSpawn_Bool);
  at(0.06);
  EXPECT_TRUE(m.respawnButton->interactable);
  at(0.14);
  EXPECT_FALSE(m.respawnButton->interactable);
  EXPECT_TRUE(Body().IsKinematic());
  EXPECT_EQ(Body().Velocity(), Vector3::Zero());
  EXPECT_NEAR(Body().transform().Position().x, checkpoint->transform().Position().x, 0.01f);
  // The camera rig is moved with the vehicle, 0.5 behind the checkpoint in depth. This can be
  // compared exactly because the follow camera is switched off.
  EXPECT_EQ(m._camera->transform().Position(), (checkpoint->transform().Position() - Vector3{0.0f, 0.0f, 0.5f}));
  at(0.54);
  EXPECT_FALSE(m.isbuttontouched);
  at(0.84);
  EXPECT_FALSE(Body().IsKinematic());
  EXPECT_FALSE(m.respawnButton->interactable);
  EXPECT_TRUE(m.CarSpawn_Bool);
  at(1.64);
  EXPECT_TRUE(m.respawnButton->interactable);
  EXPECT_FALSE(m.CarSpawn_Bool);
}

TEST_F(GamePlayManagerTest, TheHudRespawnButtonRespawnsThroughTheScenesSpawnEvent) {
  GamePlayManager& m = Start(0, 2);
  ReadyToDrive();
  int spawnEvents = 0;
  // Adds a counting listener beside the one the scene wired. The count shows that the click fires
  // the event once, and the flags below show that the scene's own listener still ran.
  m.GamePlayButton_SpawnEvent.AddListener([&] { ++spawnEvents; });
  m.respawnButton->Click();
  EXPECT_EQ(spawnEvents, 1);
  EXPECT_TRUE(m.isbuttontouched && m.CarSpawn_Bool) << "the event's respawn started";
}

TEST_F(GamePlayManagerTest, ASecondRespawnPressWithinOnePointSixSecondsStartsNoSecondRespawn) {
  struct Case {
    double secondPress;
    bool second;
  };
  // The first 0.5 s the double-tap guard refuses, then the respawn in progress does.
  for (const Case& c : {Case{0.3, false}, Case{1.2, false}, Case{1.55, false}, Case{1.7, true}}) {
    GamePlayManager& m = Start(0, 1);
    ReadyToDrive();
    const double pressed = engine.clock().GameTime();
    m.respawnCar();
    while (engine.clock().GameTime() < pressed + c.secondPress) engine.Frame(Clock::kFixedStep);
    m.respawnCar();
    // The first press's own call has already run by 0.3 s, the earliest second press, so a call
    // still pending here can only come from the second press.
    EXPECT_EQ(m.IsInvoking("respawn_vehicle"), c.second) << c.secondPress;
    if (!c.second) {
      while (engine.clock().GameTime() < pressed + 1.64) engine.Frame(Clock::kFixedStep);
      // A refused press must not lengthen the wait: the button is free 1.64 s after the first
      // press, however late the second one came.
      EXPECT_TRUE(m.respawnButton->interactable) << c.secondPress;
      EXPECT_FALSE(m.CarSpawn_Bool) << c.secondPress;
    }
  }
}

TEST_F(GamePlayManagerTest, TheCameraFlashShowsForAFifthOfASecond) {
  GamePlayManager& m = Start(0, 1);
  m.ShowCameraFlash();
  EXPECT_TRUE(Shown(m.cameraFlash));
  EXPECT_EQ(m.cameraFlash->GetComponent<Animator>()->CurrentState(), "Flash");
  // 0.15 s and then 0.25 s after the call are either side of the 0.2 s for which the flash shows.
  engine.RunFor(0.15);
  EXPECT_TRUE(Shown(m.cameraFlash));
  engine.RunFor(0.1);
  EXPECT_FALSE(Shown(m.cameraFlash));
}

TEST_F(GamePlayManagerTest, TheVehicleOfferRollSkipsTheLentVehicleAndShowsItsOffer) {
  PrefStore::SetInt(PrefKeys::DummyCar, 3);
  PrefStore::SetInt(PrefKeys::SelectedVehicleIndex, 5);
  PrefStore::SetInt(PrefKeys::Vehicle(5), 1);
  PrefStore::SetInt(PrefKeys::Vehicle(9), 1);
  GamePlayManager& m = Start(0, 1);
  std::set<int> rolled;
  for (int i = 0; i < 300; ++i) {
    for (auto* list : {&m.offers_cars, &m.offers_cars1}) {
      // Offers stay on once shown, so both lists are cleared before each roll; what is on
      // afterwards belongs to that roll.
      for (auto& offer : *list) offer->SetActive(false);
    }
    m.set_rendom_vehicle_for_level_win();
    const int c = m.give_car;
    rolled.insert(c);
    // The vehicle already driven and owned is offered through its neighbour.
    const int expected = c == 5 ? 6 : c - 1;
    EXPECT_TRUE(Shown(m.offers_cars[static_cast<size_t>(expected)])) << c;
    EXPECT_TRUE(Shown(m.offers_cars1[static_cast<size_t>(expected)])) << c;
  }
  // 300 rolls are enough for each possible vehicle to turn up. The set must hold all of them and
  // lack 0, which is not offered, and 3, the lent one.
  EXPECT_EQ(rolled, (std::set<int>{1, 2, 4, 5, 6, 7, 8, 9}));

  PrefStore::SetInt(PrefKeys::SelectedVehicleIndex, 9);
  // Rolls until 9 comes up, at most 100 times. Vehicle 9 is now the one driven and owned, and its
  // own entry 8 is expected, not a neighbour's.
  for (int i = 0; i < 100 && m.give_car != 9; ++i) m.set_rendom_vehicle_for_level_win();
  ASSERT_EQ(m.give_car, 9);
  EXPECT_TRUE(Shown(m.offers_cars[8]));
}

// --- Leaving -------------------------------------------------------------------

TEST_F(GamePlayManagerTest, LeavingStoresTheFlagsOfTheWayOutAndTheLoadingScreenTakesIt) {
  struct Case {
    const char* operation;
    int level;
    int dummyLevel;
    bool home;
    int nextLevel;
    int fromnext;
    int showadshere;
    int usefloringid;
    int dummyAfter;
  };
  // A value the ways out do not write themselves. A key that still holds 9 afterwards was left
  // alone, which a 0 or 1 could not prove.
  constexpr int kUntouched = 9;
  const Case cases[] = {
      {"Restart", 7, 0, false, 7, 0, 1, 0, 0},           {"mainMenu", 7, 1, true, 7, 0, 1, 0, 0},
      {"Next", 7, 0, false, 8, 0, kUntouched, 0, 0},     {"Next", 50, 0, true, 50, 0, kUntouched, 0, 0},
      {"Next", 7, 1, true, 7, 0, kUntouched, 0, 0},      {"next_onbutton_new", 1, 0, false, 2, 0, 1, 1, 0},
      {"next_onbutton_new", 2, 0, false, 3, 0, 1, 1, 0}, {"next_onbutton_new", 3, 0, true, 3, 1, 1, 1, 0},
  };
  // Next moves on by one level, but goes home with the level unchanged from level 50 or from a
  // level on trial. The next_onbutton_new operation moves on from levels 1 and 2, and from level 3
  // goes home with FromNext set. DummyLevel ends at 0 in each case.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.operation << " at level " << c.level << " dummy_level " << c.dummyLevel);
    menuLoads = 0;
    PrefStore::SetInt(PrefKeys::DummyLevel, c.dummyLevel);
    GamePlayManager& m = Start(0, c.level);
    m.skipCounterScene();
    for (const char* key : {PrefKeys::FromNext, PrefKeys::ShowAdsHere, PrefKeys::UseFlooringId}) {
      // The marks must be written after Start, because a start sets these three keys to 0.
      PrefStore::SetInt(key, kUntouched);
    }
    m.Pause();  // the clock goes back to normal on the way out
    const int scene = engine.ActiveSceneId();
    std::string error;
    // The operation is called by its name and without an argument, so a name that cannot be called
    // stops the test here with the error text.
    ASSERT_TRUE(CallOperation(m, c.operation, std::nullopt, &error)) << error;
    EXPECT_EQ(GamePlayManager::loadingHome, c.home);
    EXPECT_EQ(GamePlayManager::loadingnext, !c.home);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), c.nextLevel);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::FromNext), c.fromnext);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::ShowAdsHere), c.showadshere);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::UseFlooringId), c.usefloringid);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::DummyLevel), c.dummyAfter);
    EXPECT_TRUE(Shown(m.loadingPanel));
    EXPECT_FLOAT_EQ(engine.clock().TimeScale(), 1.0f);

    // The loading screen takes some seconds before it changes the scene, so the result is read
    // only after 8.3 s at normal speed.
    engine.RunFor(8.3);
    if (c.home) {
      EXPECT_EQ(menuLoads, 1);
      EXPECT_EQ(engine.ActiveSceneName(), SceneNames::MainMenu);
    } else {
      ASSERT_EQ(engine.ActiveSceneName(), SceneNames::MegaRamp);
      // Restart and Next lead to a scene of the same name, so only a new id proves that the scene
      // was loaded again.
      EXPECT_NE(engine.ActiveSceneId(), scene);
      EXPECT_EQ(Manager().currentLevel, c.nextLevel);
    }
  }
}

}  // namespace
}  // namespace stunt
