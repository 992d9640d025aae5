/*
 * Checks that a reward earned from a video is paid once, even when the scene that offered it has
 * gone by the time the report arrives. An offer's reward callback is held back by the test ads
 * controller and run at a chosen moment. Static flags on GamePlayManager, MainMenu and
 * VehicleSelection carry an owed reward across scene changes, and the running scene pays it and
 * clears the flag. Gameplay and menu have separate fixtures, since each pays only its own kinds.
 */
#include "rewards/grantreward.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/game_play_manager.h"
#include "game/gameplay_rig.h"
#include "menus/main_menu.h"
#include "menus/menu_scene_fixture.h"
#include "menus/vehicle_selection.h"
#include "platform/packages/follow_camera.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"
#include "support/test_ads_controller.h"

namespace stunt {
namespace {

using testing::GameplayRig;
using testing::MenuSceneTest;
using testing::TestAdsController;
using RewardMode = TestAdsController::RewardMode;

// When the network's reward report reaches the offer's callback.
enum class Reported {
  Live,           // while the offer's scene still runs
  DuringLoading,  // after its scene has gone, before the next one's grant has started
  AfterNextStart  // after the next scene's grant has started
};
const char* Name(Reported r) {
  return r == Reported::Live            ? "reported live"
         : r == Reported::DuringLoading ? "reported while loading"
                                        : "reported after the next scene started";
}

// --- Gameplay scenes --------------------------------------------------------------------------

class GameplayGrantTest : public ::testing::Test, public GameplayRig {
 protected:
  // Level 5 of mode 0 with progress 4, won, the reward panel up with 200 coins on it.
  GamePlayManager& Won() {
    // Progress and vehicle are stored before the level is made ready, since the level starts from
    // them. The balance is written afterwards, so later checks count from exactly 1000.
    PrefStore::SetInt(PrefKeys::LevelsCompleted, 4);
    PrefStore::SetInt(PrefKeys::SelectedVehicleIndex, 1);
    GamePlayManager& m = Ready(0, 5);
    PrefStore::SetInt(PrefKeys::TotalEarning, 1000);
    m.earning = 200;
    return m;
  }
  // Leaves the level by its restart button; `onGone` runs once its scene has gone,
  // `onStarted` once the next gameplay scene's first frame has run.
  void RestartLevel(GamePlayManager& m, const std::function<void()>& onGone, const std::function<void()>& onStarted) {
    // The scene id is remembered before the restart, because a change of id is the sign that the
    // old scene has gone. After Restart and the wait, the reference m must not be used.
    const int scene = engine.ActiveSceneId();
    m.Restart();
    ASSERT_TRUE(engine.RunUntil([&] { return engine.ActiveSceneId() != scene; }, 10.0));
    onGone();
    // A non-null instance means the next controller exists. The frame after it lets the new
    // scene's grant start, and the frame after onStarted gives a late report the chance to be
    // paid.
    ASSERT_TRUE(engine.RunUntil([&] { return GamePlayManager::instance.Get() != nullptr; }, 10.0));
    engine.Frame();
    onStarted();
    engine.Frame();
  }
  // These flags are static, so they outlive the scene that raised them. True for one of them means
  // a gameplay reward was earned but not yet paid out.
  static bool AnyOwed() {
    return GamePlayManager::reward_double || GamePlayManager::skip_level || GamePlayManager::free_car;
  }

  // One way to earn something: ask starts the video in the won level, and expectPaidOnce checks
  // the result in the level that follows the restart.
  struct Offer {
    const char* name;
    std::function<void(GamePlayManager&)> ask;
    std::function<void(GamePlayManager& next)> expectPaidOnce;
  };
  static std::vector<Offer> Offers() {
    // The expected values come from the state Won sets up: 200 coins on the panel pay 400 on top
    // of 1000, and progress 4 becomes 5. A second payment would overshoot either number.
    return {
        {"double_reward", [](GamePlayManager& m) { m.double_reward(); },
         [](GamePlayManager&) { EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), 1000 + 400); }},
        {"skip_this_level", [](GamePlayManager& m) { m.skip_this_level(); },
         [](GamePlayManager&) { EXPECT_EQ(PrefStore::GetInt(PrefKeys::LevelsCompleted), 5); }},
        {"get_rewarded_car", [](GamePlayManager& m) { m.get_rewarded_car(4); },
         [](GamePlayManager& next) {
           // The lent vehicle has to reach the next level, both as the selected index and as the
           // object being driven.
           EXPECT_EQ(next.carIndex, 4);
           EXPECT_EQ(next.rccCar->gameObject(), next._cars[4].Get());
         }},
    };
  }
};

TEST_F(GameplayGrantTest, AnEarnedRewardIsPaidExactlyOnceWhetherItsSceneIsLiveOrGoneWhenItIsReported) {
  for (const Offer& offer : Offers()) {
    for (const Reported when : {Reported::Live, Reported::DuringLoading, Reported::AfterNextStart}) {
      SCOPED_TRACE(::testing::Message() << offer.name << ", " << Name(when));
      // Each round sets the stored state anew through Won, so a payment from the round before
      // cannot add to this one.
      GamePlayManager& m = Won();
      ads->rewardMode = RewardMode::Hold;
      offer.ask(m);
      ASSERT_FALSE(AnyOwed()) << "nothing is owed before the video is earned";
      // The callbacks are moved out of the controller so that the test owns them and can still run
      // them once the scene is gone.
      std::vector<Action> held = std::move(ads->held);
      const auto report = [&] {
        for (const Action& a : held) RunAction(a);
      };
      // A live report runs before the restart; the other two run inside the restart hooks. In all
      // three cases the same callbacks run exactly once.
      if (when == Reported::Live) report();
      RestartLevel(
          m,
          [&] {
            if (when == Reported::DuringLoading) report();
          },
          [&] {
            if (when == Reported::AfterNextStart) report();
          });
      // Half a second of further frames would reveal a reward that is paid again after the first
      // time.
      engine.RunFor(0.5);
      offer.expectPaidOnce(Manager());
      EXPECT_FALSE(AnyOwed());
    }
  }
}

TEST_F(GameplayGrantTest, AVideoClosedEarlyPaysNothingThereOrAfterARestart) {
  GamePlayManager& m = Won();
  // Refuse stands for a video closed early, so none of the three requests below may raise a flag.
  ads->rewardMode = RewardMode::Refuse;
  m.skip_this_level();
  m.double_reward();
  m.get_rewarded_car(4);
  EXPECT_FALSE(AnyOwed());
  MainMenu::addreward = true;  // an owed menu reward is not this scene's to pay
  RestartLevel(
      m, [] {}, [] {});
  // The stored level, coins and progress must match what Won set up, and vehicle 1 must still be
  // the selected one, as no vehicle was lent.
  engine.RunFor(4.0);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::LevelsCompleted), 4);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), 5);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), 1000);
  EXPECT_EQ(Manager().carIndex, 1);
  EXPECT_TRUE(MainMenu::addreward);
}

TEST_F(GameplayGrantTest, AVehicleOwedFromAnEarlierSceneIsPutIntoTheRunningLevel) {
  GamePlayManager& m = Won();
  m.cars_popup();
  GameObject* before = m.rccCar->gameObject();
  // The owed state is written by hand: the vehicle number in the store and the flag that says it
  // was earned. No video is involved.
  PrefStore::SetInt(PrefKeys::DummyCar, 6);
  GamePlayManager::free_car = true;
  engine.Frame();
  EXPECT_EQ(m.carIndex, 6);
  GameObject* lent = m._cars[6].Get();
  // A swap in a running level has to move everything tied to the vehicle: the old object is
  // switched off, and the controller, the camera target and the start positions all follow the new
  // one.
  EXPECT_FALSE(before->activeSelf());
  EXPECT_TRUE(lent->activeSelf());
  EXPECT_EQ(m.rccCar->gameObject(), lent);
  EXPECT_EQ(m._camera->GetComponent<FollowCamera>()->target.Get(), lent);
  EXPECT_LT(Vector3::Distance(lent->transform().Position(), m._positionInEachLevel[0]->transform().Position()), 0.01f);
  EXPECT_LT(Vector3::Distance(m._camera->transform().Position(), m._cameraPosition[0]->transform().Position()), 0.01f);
  EXPECT_FALSE(testing::Shown(m.popup_car_offers));
  // Lent into this level, not the next one.
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::UseDummyCar), 0);
}

// --- Main menu -----------------------------------------------------------------------------------

class MenuGrantTest : public MenuSceneTest {
 protected:
  void SetUp() override {
    // The stored values are written before the menu opens, so the scene starts with 100 coins and
    // progress 3.
    PrefStore::SetInt(PrefKeys::TotalEarning, 100);
    PrefStore::SetInt(PrefKeys::LevelsCompleted, 3);
    Open();
  }
  static int Coins() { return PrefStore::GetInt(PrefKeys::TotalEarning); }
  // Counts the videos stored for vehicle 5, the one these tests ask for.
  static int Videos() { return PrefStore::GetInt(PrefKeys::VideoForCar(5)); }
  VehicleSelection* ScreenOn(int vehicle) {
    // Opens the screen and browses right until the wanted index is reached. It never browses left,
    // so a screen already past that vehicle stays where it is.
    VehicleSelection* screen = OpenVehicleScreen();
    // EXPECT does not leave the function, so the loop has to check for null as well, and the
    // caller may receive null.
    EXPECT_NE(screen, nullptr);
    while (screen && screen->activeObjectIdx < vehicle) screen->RightFun();
    return screen;
  }
  // The menu's counterpart of the gameplay flags: two belong to the main menu and one to the
  // vehicle screen.
  static bool AnyOwed() { return MainMenu::addreward || MainMenu::unlock_level || VehicleSelection::for_car_unlock; }
};

TEST_F(MenuGrantTest, AnEarnedRewardIsPaidExactlyOnceWhetherTheMenuIsLiveOrGoneWhenItIsReported) {
  struct Offer {
    const char* name;
    std::function<void()> ask;
    std::function<void(int coinsBefore, int videosBefore)> expectPaidOnce;
    // Once more after the menu opens again: nothing is paid a second time.
    std::function<void(int coinsBefore, int videosBefore)> expectNotRepaid;
  };
  const Offer offers[] = {
      {"coin video", [this] { menu->watchRewardVideo(); },
       [this](int coins, int) {
         // The coins must arrive in the store and on every earnings label of the open menu.
         EXPECT_EQ(Coins(), coins + 350);
         for (const Ref<Text>& label : menu->earnings) EXPECT_EQ(label->text, std::to_string(coins + 350));
       },
       [](int coins, int) { EXPECT_EQ(Coins(), coins + 350); }},
      {"level trial", [this] { menu->unlock_this_level(12); },
       [this](int, int) {
         // A granted trial sets the trial flag, selects the level that was asked for and shows its
         // popup.
         EXPECT_EQ(PrefStore::GetInt(PrefKeys::DummyLevel), 1);
         EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), 12);
         EXPECT_TRUE(Shown(menu->level_try_popup));
       },
       // The menu's start clears the trial; a second grant would set it again.
       [this](int, int) {
         EXPECT_EQ(PrefStore::GetInt(PrefKeys::DummyLevel), 0);
         EXPECT_FALSE(Shown(menu->level_try_popup));
       }},
      {"vehicle unlock video", [this] { ScreenOn(5)->watch_video_for_unlock_car(); },
       [](int, int videos) { EXPECT_EQ(Videos(), videos + 1); },
       [](int, int videos) { EXPECT_EQ(Videos(), videos + 1); }},
  };
  for (const Offer& offer : offers) {
    for (const Reported when : {Reported::Live, Reported::DuringLoading}) {
      SCOPED_TRACE(::testing::Message() << offer.name << ", " << Name(when));
      // The trial flag is cleared so that one left by an earlier round cannot pass for a new
      // grant.
      PrefStore::SetInt(PrefKeys::DummyLevel, 0);
      // Earlier rounds have already paid, so amounts are measured from here: the coin video goes
      // from 100 to 450 in its first round and from 450 to 800 in its second.
      const int coins = Coins();
      const int videos = Videos();
      ads->rewardMode = RewardMode::Hold;
      offer.ask();
      ASSERT_FALSE(AnyOwed()) << "nothing is owed before the video is earned";
      std::vector<Action> held = std::move(ads->held);
      if (when == Reported::Live) {
        for (const Action& a : held) RunAction(a);
        // The report only marks the reward as owed; the frame after it lets the grant pay.
        engine.Frame();
      } else {
        // The menu is opened again (its grant starts in the new scene's first
        // frame); the report still on its way arrives just after.
        Open();
        for (const Action& a : held) RunAction(a);
        engine.Frame();
      }
      offer.expectPaidOnce(coins, videos);
      EXPECT_FALSE(AnyOwed());
      // A flag that was still raised would be paid again by this fresh menu, which the second set
      // of checks would notice.
      Open();
      engine.RunFor(0.5);
      offer.expectNotRepaid(coins, videos);
    }
  }
}

TEST_F(MenuGrantTest, AnUnlockVideoEarnedAfterTheScreenWentCountsOnceBeforeTheScreenOpensAgain) {
  ads->rewardMode = RewardMode::Hold;
  VehicleSelection* asked = ScreenOn(5);
  asked->watch_video_for_unlock_car();
  asked->LeftFun();  // the video counts for the vehicle it was asked for, not the one browsed now
  // Taking the callbacks before the menu reopens lets the report arrive when the screen that asked
  // no longer exists.
  std::vector<Action> held = std::move(ads->held);
  Open();
  ASSERT_EQ(VehicleSelection::instance.Get(), nullptr) << "the new menu's vehicle screen has not opened yet";
  for (const Action& a : held) RunAction(a);
  engine.RunFor(0.5);
  EXPECT_EQ(Videos(), 1);
  VehicleSelection* screen = ScreenOn(5);
  engine.RunFor(0.5);
  // Opening the screen must not count the same video again, and its label has to show the total
  // already stored.
  EXPECT_EQ(Videos(), 1);
  EXPECT_EQ(screen->watch_videos_For_this_car->text, "1");
}

TEST_F(MenuGrantTest, AnOwedLevelTrialAlsoOpensOneLevelAndItsTrialOnce) {
  // Progress 3 rises to 4, while 48 is the cap and stays. The trial is granted in both cases.
  for (const int progress : {3, 48}) {
    SCOPED_TRACE(::testing::Message() << "progress " << progress);
    PrefStore::SetInt(PrefKeys::LevelsCompleted, progress);
    PrefStore::SetInt(PrefKeys::DummyLevel, 0);
    PrefStore::SetInt(PrefKeys::DummyLevelNumber, 12);
    MainMenu::unlock_level = true;
    engine.Frame();
    EXPECT_FALSE(MainMenu::unlock_level);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::LevelsCompleted), progress == 48 ? 48 : progress + 1);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::DummyLevel), 1);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), 12);
    EXPECT_TRUE(Shown(menu->level_try_popup));
    // A second frame with the flag already cleared must leave progress alone.
    engine.Frame();
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::LevelsCompleted), progress == 48 ? 48 : progress + 1);
    // The popup is closed so that the next round's check sees a newly opened one.
    menu->level_try_popup->SetActive(false);
  }
}

TEST_F(MenuGrantTest, TheMenuPaysOnlyItsOwnRewardsAndNoVideoClosedEarly) {
  EXPECT_NE(engine.FindComponent<grantreward>(), nullptr);
  // These two flags belong to gameplay. The menu's grant has to leave them raised for a gameplay
  // scene to pay.
  GamePlayManager::skip_level = true;
  GamePlayManager::reward_double = true;
  engine.Frame();
  EXPECT_TRUE(GamePlayManager::skip_level && GamePlayManager::reward_double);

  ads->rewardMode = RewardMode::Refuse;
  menu->watchRewardVideo();
  menu->unlock_this_level(12);
  ScreenOn(5)->watch_video_for_unlock_car();
  EXPECT_FALSE(AnyOwed());
  // Opening the menu again gives its grant a fresh start, which would pay anything wrongly left
  // owed.
  Open();
  engine.RunFor(0.5);
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::LevelsCompleted), 3);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::DummyLevel), 0);
  EXPECT_EQ(Videos(), 0);
}

}  // namespace
}  // namespace stunt
