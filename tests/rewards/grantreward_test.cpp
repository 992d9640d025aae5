#include "rewards/grantreward.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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

// A deferred grant that becomes active now, as a panel carrying one would.
void ActivateGrant(Engine& engine) {
  engine.CreateObject("PanelWithGrant")->AddComponent<grantreward>();
  engine.Frame();
}

// --- Gameplay scenes --------------------------------------------------------------------------

class GameplayGrantTest : public ::testing::Test, public GameplayRig {
 protected:
  // Level 5 of mode 0 with progress 4, won, the reward panel up with 200 coins on it.
  GamePlayManager& Won() {
    PrefStore::SetInt(PrefKeys::LevelsCompleted, 4);
    PrefStore::SetInt(PrefKeys::SelectedVehicleIndex, 1);
    GamePlayManager& m = Ready(0, 5);
    PrefStore::SetInt(PrefKeys::TotalEarning, 1000);
    m.earning = 200;
    return m;
  }

  // One flagged gameplay offer: how it is asked for, and what it has paid so far.
  struct Offer {
    const char* name;
    std::function<void(GamePlayManager&)> ask;
    // The doubling in coins; the skip in levels moved on; the vehicle in vehicles lent or put in.
    std::function<int(GamePlayManager&)> paid;
  };
  static std::vector<Offer> Offers() {
    return {
        {"double_reward", [](GamePlayManager& m) { m.double_reward(); },
         [](GamePlayManager&) { return PrefStore::GetInt(PrefKeys::TotalEarning) - 1000; }},
        {"skip_this_level", [](GamePlayManager& m) { m.skip_this_level(); },
         [](GamePlayManager&) { return PrefStore::GetInt(PrefKeys::SelectedLevelNumber) - 5; }},
        {"get_rewarded_car", [](GamePlayManager& m) { m.get_rewarded_car(4); },
         [](GamePlayManager& m) {
           return PrefStore::GetInt(PrefKeys::UseDummyCar) + (m.carIndex == 4 ? 1 : 0);
         }},
    };
  }
  static constexpr int kPaidOnce[] = {400, 1, 1};
};

TEST_F(GameplayGrantTest, EachPendingGameplayRewardIsPaidOnceWhicheverComesFirstGrantOrCallback) {
  const std::vector<Offer> offers = Offers();
  for (size_t i = 0; i < offers.size(); ++i) {
    for (const bool grantFirst : {true, false}) {
      SCOPED_TRACE(::testing::Message() << offers[i].name << (grantFirst ? ": grant first" : ": callback first"));
      GamePlayManager& m = Won();
      ads->rewardMode = RewardMode::Hold;
      offers[i].ask(m);
      if (grantFirst) {
        ActivateGrant(engine);
        ads->GrantPending();
      } else {
        ads->GrantPending();
        ActivateGrant(engine);
      }
      ActivateGrant(engine);
      engine.RunFor(3.5);  // the skip moves on after its popup
      EXPECT_EQ(offers[i].paid(m), kPaidOnce[i]);
      EXPECT_FALSE(GamePlayManager::reward_double || GamePlayManager::skip_level || GamePlayManager::free_car);
    }
  }
}

TEST_F(GameplayGrantTest, AGrantedDoublingAndSkipPayAsTheirVideosWould) {
  GamePlayManager& m = Won();
  GamePlayManager::reward_double = true;
  GamePlayManager::skip_level = true;
  ActivateGrant(engine);
  EXPECT_EQ(m.earning, 400);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), 1400);
  EXPECT_EQ(m.current_earning->text, "400");
  EXPECT_TRUE(testing::Shown(m.double_rewared_popup));
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::LevelsCompleted), 5);
  EXPECT_TRUE(testing::Shown(m.level_skipped_popup));
  engine.RunFor(3.1);
  EXPECT_TRUE(GamePlayManager::loadingnext);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), 6);
}

TEST_F(GameplayGrantTest, AGrantedVehiclePutsTheOfferedVehicleIntoTheRunningLevel) {
  GamePlayManager& m = Won();
  m.cars_popup();
  GameObject* before = m.rccCar->gameObject();
  m.give_car = 6;
  GamePlayManager::free_car = true;
  ActivateGrant(engine);
  EXPECT_EQ(m.carIndex, 6);
  GameObject* lent = m._cars[6].Get();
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

TEST_F(GameplayGrantTest, AVideoRefusedInOneLevelIsNotPaidWhenTheNextSceneStarts) {
  GamePlayManager& m = Won();
  EXPECT_NE(engine.FindComponent<grantreward>(), nullptr);
  ads->rewardMode = RewardMode::Refuse;
  m.skip_this_level();
  m.double_reward();
  m.get_rewarded_car(4);
  ASSERT_TRUE(GamePlayManager::skip_level && GamePlayManager::reward_double && GamePlayManager::free_car);
  MainMenu::addreward = true;  // a menu reward is not this scene's to pay
  const int scene = engine.ActiveSceneId();
  m.Restart();
  ASSERT_TRUE(engine.RunUntil([&] { return engine.ActiveSceneId() != scene && GamePlayManager::instance; }, 10.0));
  engine.RunFor(4.0);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::LevelsCompleted), 4);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), 5);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), 1000);
  EXPECT_EQ(Manager().carIndex, 1);
  EXPECT_FALSE(GamePlayManager::skip_level || GamePlayManager::reward_double || GamePlayManager::free_car);
  EXPECT_TRUE(MainMenu::addreward);
}

// --- Main menu -----------------------------------------------------------------------------------

class MenuGrantTest : public MenuSceneTest {
 protected:
  void SetUp() override {
    PrefStore::SetInt(PrefKeys::TotalEarning, 100);
    PrefStore::SetInt(PrefKeys::LevelsCompleted, 3);
    Open();
    screen = OpenVehicleScreen();
    ASSERT_NE(screen, nullptr);
    while (screen->activeObjectIdx < 5) screen->RightFun();
  }
  static int Coins() { return PrefStore::GetInt(PrefKeys::TotalEarning); }
  static int Videos() { return PrefStore::GetInt(PrefKeys::VideoForCar(5)); }

  VehicleSelection* screen = nullptr;
};

TEST_F(MenuGrantTest, EachPendingMenuRewardIsPaidOnceWhicheverComesFirstGrantOrCallback) {
  struct Offer {
    const char* name;
    std::function<void()> ask;
    std::function<int()> paid;
    int once;
  };
  const Offer offers[] = {
      {"coin video", [this] { menu->watchRewardVideo(); }, [] { return Coins() - 100; }, 350},
      {"vehicle unlock video", [this] { screen->watch_video_for_unlock_car(); }, [] { return Videos(); }, 1},
  };
  for (const Offer& offer : offers) {
    for (const bool grantFirst : {true, false}) {
      SCOPED_TRACE(::testing::Message() << offer.name << (grantFirst ? ": grant first" : ": callback first"));
      const int before = offer.paid();
      ads->rewardMode = RewardMode::Hold;
      offer.ask();
      if (grantFirst) {
        ActivateGrant(engine);
        ads->GrantPending();
      } else {
        ads->GrantPending();
        ActivateGrant(engine);
      }
      ActivateGrant(engine);
      EXPECT_EQ(offer.paid() - before, offer.once);
      EXPECT_FALSE(MainMenu::addreward || VehicleSelection::for_car_unlock);
    }
  }
  for (const Ref<Text>& label : menu->earnings) EXPECT_EQ(label->text, std::to_string(100 + 2 * 350));
}

TEST_F(MenuGrantTest, AGrantedLevelTrialAlsoOpensOneLevelAndItsTrialOnce) {
  struct Case {
    int progress;
    bool grantFirst;
    int progressAfter;
  };
  for (const Case& c : {Case{3, true, 4}, Case{3, false, 3}, Case{48, true, 48}}) {
    SCOPED_TRACE(::testing::Message() << "progress " << c.progress << (c.grantFirst ? ", grant first" : ", callback first"));
    PrefStore::SetInt(PrefKeys::LevelsCompleted, c.progress);
    PrefStore::SetInt(PrefKeys::DummyLevel, 0);
    PrefStore::SetInt(PrefKeys::SelectedLevelNumber, 2);
    menu->level_try_popup->SetActive(false);
    ads->rewardMode = RewardMode::Hold;
    menu->unlock_this_level(12);
    if (c.grantFirst) {
      ActivateGrant(engine);
      ads->GrantPending();
    } else {
      ads->GrantPending();
      ActivateGrant(engine);
    }
    EXPECT_FALSE(MainMenu::unlock_level);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::LevelsCompleted), c.progressAfter);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::DummyLevel), 1);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), 12);
    EXPECT_TRUE(Shown(menu->level_try_popup));
    // Once: a second grant opens nothing more.
    ActivateGrant(engine);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::LevelsCompleted), c.progressAfter);
  }
}

TEST_F(MenuGrantTest, TheMenuPaysOnlyItsOwnRewardsAndNotOnesRefusedOnAnEarlierVisit) {
  EXPECT_NE(engine.FindComponent<grantreward>(), nullptr);
  GamePlayManager::skip_level = true;
  GamePlayManager::reward_double = true;
  ActivateGrant(engine);
  EXPECT_TRUE(GamePlayManager::skip_level && GamePlayManager::reward_double);

  ads->rewardMode = RewardMode::Refuse;
  menu->watchRewardVideo();
  menu->unlock_this_level(12);
  ASSERT_TRUE(MainMenu::addreward && MainMenu::unlock_level);
  Open();
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::LevelsCompleted), 3);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::DummyLevel), 0);
  EXPECT_FALSE(MainMenu::addreward || MainMenu::unlock_level);
}

}  // namespace
}  // namespace stunt
