/*
 * Drives the vehicle screen of the main menu through its buttons and checks browsing, buying,
 * unlocking by video, the trial and the start of a level. Results are read from the screen's own
 * fields, from the menu's panels and from PrefStore, which holds ownership, balance, video counts
 * and the chosen vehicle. Values that should shape the opening state are stored before OpenScreen,
 * while the balance may be written later, since a purchase looks at the store when the button is
 * pressed. A test ads controller decides through its reward mode whether a video pays out.
 */
#include "menus/vehicle_selection.h"

#include <gtest/gtest.h>

#include "menus/main_menu.h"
#include "menus/menu_scene_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/device/pref_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"

namespace stunt {
namespace {

using testing::MenuSceneTest;
using testing::TestAdsController;

class VehicleSelectionTest : public MenuSceneTest {
 protected:
  void OpenScreen() {
    Open();
    screen = OpenVehicleScreen();
    ASSERT_NE(screen, nullptr);
  }
  // At most one of the two loops runs, depending on which side of the target the screen stands.
  // The index must exist in the list: at the last vehicle the right arrow no longer moves on, so a
  // larger index would never be reached.
  void BrowseTo(int index) {
    while (screen->activeObjectIdx < index) Press("Canvas/VehicleScreen/RightArrow");
    while (screen->activeObjectIdx > index) Press("Canvas/VehicleScreen/LeftArrow");
  }
  // Only a stored value of exactly 1 counts as owned.
  bool Owned(int index) const { return PrefStore::GetInt(PrefKeys::Vehicle(index)) == 1; }

  VehicleSelection* screen = nullptr;
};

TEST_F(VehicleSelectionTest, FirstOpeningOwnsTheFirstVehicleAndLocksTheOthers) {
  OpenScreen();
  EXPECT_EQ(VehicleSelection::instance.Get(), screen);
  EXPECT_EQ(screen->VehicleCount(), 10);
  EXPECT_TRUE(Owned(0));
  EXPECT_FALSE(screen->isLocked);
  EXPECT_TRUE(Shown(screen->playButton->gameObject()));
  EXPECT_FALSE(Shown(screen->buybutton));
  // Nothing lies before the first vehicle, so the left arrow is hidden, just as the right one is
  // at the last.
  EXPECT_FALSE(Shown(screen->leftButton->gameObject()));
  EXPECT_TRUE(device.KeepScreenOn());
  EXPECT_TRUE(log.Contains("BG Sound ON"));
  EXPECT_TRUE(log.Contains("BG Music oN"));

  for (int i = 1; i < 10; ++i) {
    Press("Canvas/VehicleScreen/RightArrow");
    EXPECT_TRUE(screen->isLocked) << i;
    EXPECT_TRUE(Shown(screen->buybutton));
    EXPECT_TRUE(Shown(screen->lockSprite));
    EXPECT_FALSE(Shown(screen->playButton->gameObject()));
    EXPECT_EQ(screen->watch_videos_For_this_car->text, "0");
    EXPECT_EQ(screen->priceText->text, std::to_string(screen->prices[static_cast<size_t>(i)]));
    // Each stop checks all ten models and pictures, not just the current one, so one left visible
    // from the previous vehicle is noticed.
    for (int m = 0; m < 10; ++m) {
      EXPECT_EQ(Shown(screen->vehicleList[static_cast<size_t>(m)]), m == i);
      EXPECT_EQ(Shown(screen->vehicleimages[static_cast<size_t>(m)]), m == i);
    }
  }
  // At the last vehicle the right arrow is gone; a script's press past it changes nothing.
  EXPECT_FALSE(Shown(screen->rightButton->gameObject()));
  EXPECT_FALSE(screen->rightButton->interactable);
  // Cleared so that the count below covers only the refused step.
  log.Clear();
  screen->RightFun();
  EXPECT_EQ(screen->activeObjectIdx, 9);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(VehicleSelectionTest, RatingsShowAsBarsAndWholePercentages) {
  OpenScreen();
  BrowseTo(7);
  const VehicleInfo& info = screen->vehicleInfo_List[7];
  // Fixing the rating first ties the expected figures to the data: the bar takes 0.85 itself, and
  // the text shows it times 100 as a whole number.
  ASSERT_FLOAT_EQ(info.speed, 0.85f);
  EXPECT_EQ(screen->speedPercantage->text, "85%");
  EXPECT_FLOAT_EQ(screen->speed->fillAmount(), 0.85f);
  EXPECT_EQ(screen->handlingPercantage->text, "78%");
  EXPECT_EQ(screen->accelPercantage->text, "85%");
  EXPECT_EQ(screen->gripPercantage->text, "78%");
  EXPECT_EQ(screen->vehicle_name->text, info.name);
}

TEST_F(VehicleSelectionTest, APurchaseNeedsTheWholePriceAndMayLeaveZero) {
  struct Case {
    int balanceOverPrice;
    bool bought;
  };
  // With a price P the rows give balances of P, P - 1 and P + 250. The first buys and leaves 0,
  // the second is refused and keeps P - 1, and the third buys and leaves 250.
  for (const Case& c : {Case{0, true}, Case{-1, false}, Case{250, true}}) {
    SCOPED_TRACE(c.balanceOverPrice);
    // A purchase in an earlier row stays in the store, so ownership is taken back for each row;
    // otherwise the third would find the vehicle already bought.
    PrefStore::SetInt(PrefKeys::Vehicle(3), 0);
    OpenScreen();
    BrowseTo(3);
    const int price = screen->prices[3];
    // The price is known only once the screen is open, so the balance is written after that. The
    // purchase must go by this stored value, not by one read at opening.
    PrefStore::SetInt(PrefKeys::TotalEarning, price + c.balanceOverPrice);
    Press("Canvas/VehicleScreen/BuyOptions/BuyButton");
    EXPECT_EQ(Owned(3), c.bought);
    EXPECT_EQ(Shown(screen->insuficientCash), !c.bought);
    const int expected = c.bought ? c.balanceOverPrice : price + c.balanceOverPrice;
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), expected);
    if (c.bought) {
      EXPECT_TRUE(Shown(screen->playButton->gameObject()));
      for (const Ref<Text>& label : menu->earnings) EXPECT_EQ(label->text, std::to_string(expected));
      // Bought once, never charged again.
      screen->Buy();
      EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), expected);
    } else {
      Press("Canvas/VehicleScreen/InsufficientCashPopup/OkButton");
      EXPECT_FALSE(Shown(screen->insuficientCash));
    }
  }
}

TEST_F(VehicleSelectionTest, TheThirdUnlockVideoOwnsTheVehicleAndAFourthOnlyCounts) {
  OpenScreen();
  BrowseTo(5);
  Press("Canvas/VehicleScreen/BuyOptions/WatchVideoButton");
  ads->rewardMode = TestAdsController::RewardMode::Refuse;
  Press("Canvas/VehicleScreen/VehicleVideoPanel/UnlockVideoButton");
  // The flag is static and so outlasts the screen; left raised after a refused video, it would
  // still be pending for whatever comes next.
  EXPECT_FALSE(VehicleSelection::for_car_unlock) << "a refused video owes nothing";
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::VideoForCar(5)), 0);

  ads->rewardMode = TestAdsController::RewardMode::Grant;
  // Count and ownership are collected after each video and compared as sequences, which pins the
  // change to the third one: 1, 2, 3, 4 against false, false, true, true.
  std::vector<int> counts;
  std::vector<bool> owned;
  for (int video = 0; video < 4; ++video) {
    Press("Canvas/VehicleScreen/VehicleVideoPanel/UnlockVideoButton");
    counts.push_back(PrefStore::GetInt(PrefKeys::VideoForCar(5)));
    owned.push_back(Owned(5));
    if (video == 1) {
      EXPECT_EQ(screen->watch_videos_For_this_car->text, "2");
    }
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(owned, (std::vector<bool>{false, false, true, true}));
  EXPECT_FALSE(screen->isLocked);
  // Unlock videos pay with the vehicle alone and add no coins.
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), 0);

  // Reopening the screen lowers the pending flag.
  menu->stor_back();
  menu->LevelSelected_PlayButton();
  EXPECT_FALSE(VehicleSelection::for_car_unlock);
}

TEST_F(VehicleSelectionTest, ATrialLendsTheVehicleForTheNextLevelWithoutChangingTheChoice) {
  // The stored choice is 2 and the trial uses 4, so a mix-up between the chosen and the lent
  // vehicle would show.
  PrefStore::SetInt(PrefKeys::SelectedVehicleIndex, 2);
  OpenScreen();
  BrowseTo(4);
  Press("Canvas/VehicleScreen/BuyOptions/WatchVideoButton");
  Press("Canvas/VehicleScreen/VehicleVideoPanel/TryVideoButton");
  // The loan takes two keys: one says that a trial is due, the other holds the index of the lent
  // vehicle.
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::UseDummyCar), 1);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::DummyCar), 4);
  EXPECT_TRUE(Shown(menu->vehicle_try_popup));
  // The notice stays for about 3 s: loading is not yet visible at 2.9 s, and by 3.1 s it has
  // replaced both the notice and the store.
  engine.RunFor(2.9);
  EXPECT_FALSE(Shown(menu->loading));
  engine.RunFor(0.2);
  EXPECT_FALSE(Shown(menu->vehicle_try_popup));
  EXPECT_FALSE(Shown(menu->store));
  EXPECT_TRUE(Shown(menu->loading));
  // Once the level starts, these references read as null, so the store's assets and camera are
  // gone and not merely hidden.
  EXPECT_TRUE(menu->store_assets.IsNull());
  EXPECT_TRUE(menu->store_camera.IsNull());
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedVehicleIndex), 2);
  EXPECT_FALSE(Owned(4));
}

TEST_F(VehicleSelectionTest, BackDuringTheTrialNoticeCancelsTheStartAndTakesTheNoticeAway) {
  OpenScreen();
  BrowseTo(4);
  Press("Canvas/VehicleScreen/BuyOptions/WatchVideoButton");
  Press("Canvas/VehicleScreen/VehicleVideoPanel/TryVideoButton");
  ASSERT_TRUE(Shown(menu->vehicle_try_popup));
  engine.RunFor(1.0);
  Press("Canvas/VehicleScreen/BackButton");
  EXPECT_FALSE(Shown(menu->vehicle_try_popup));
  // Back came 1 s into the notice, so 3 s more makes 4 s, past the moment when the level would
  // have started. A timer still running would bring up the loading panel here.
  engine.RunFor(3.0);
  EXPECT_FALSE(Shown(menu->vehicle_try_popup));
  EXPECT_FALSE(Shown(menu->loading)) << "the level start was cancelled";
  EXPECT_TRUE(Shown(menu->levels));
}

TEST_F(VehicleSelectionTest, PlayStoresTheChoiceAndStartsTheLevel) {
  // The start needs a scene of this name to load, and an empty one is enough.
  engine.catalog().Add("FinalScene", [](Engine&) {});
  // Ownership is stored before opening, because a locked vehicle hides the play button that this
  // case presses.
  PrefStore::SetInt(PrefKeys::Vehicle(1), 1);
  OpenScreen();
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
  BrowseTo(1);
  Press("Canvas/VehicleScreen/PlayButton");
  engine.Frame();
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedVehicleIndex), 1);
  EXPECT_FALSE(Shown(menu->store));
  EXPECT_TRUE(Shown(menu->loading));
  EXPECT_TRUE(menu->store_assets.IsNull());
  // The scene changes some time after the loading panel appears, so the engine runs until it does,
  // for 10 s at most.
  EXPECT_TRUE(engine.RunUntil([&] { return engine.ActiveSceneName() == "FinalScene"; }, 10.0));
}

TEST_F(VehicleSelectionTest, StoredSoundsOffSilenceTheScreensClicks) {
  // A stored 1 switches off, the opposite of the first case, where nothing is stored and the log
  // reports both as on.
  PrefStore::SetInt(PrefKeys::Sound, 1);
  PrefStore::SetInt(PrefKeys::Music, 1);
  OpenScreen();
  EXPECT_TRUE(log.Contains("BG Sound OFF"));
  EXPECT_TRUE(log.Contains("BG MUSIC oFF"));
  EXPECT_FALSE(Shown(screen->soundAudioSource->gameObject()));
  EXPECT_FALSE(Shown(screen->musicAudioSource->gameObject()));
  Press("Canvas/VehicleScreen/RightArrow");
  EXPECT_FALSE(screen->soundAudioSource->isPlaying());
}

}  // namespace
}  // namespace stunt
