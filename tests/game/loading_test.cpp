/*
 * Drives the loading screen and the ad-break overlay through simulated time and checks when they
 * ask for ads and which scene follows. The fixture registers four tiny scenes. A test enters one,
 * activates its screen or overlay, runs the engine to a bar value or a time, then reads the
 * request counts from the scene's ads controller. Preferences and GamePlayManager flags are static
 * inputs, so they are written before the screen or overlay is activated.
 */
#include <gtest/gtest.h>

#include "game/game_play_manager.h"
#include "game/loading.h"
#include "game/loading_for_ads.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"
#include "support/test_ads_controller.h"

namespace stunt {
namespace {

using testing::TestAdsController;

// Small stand-ins for the scenes, each with a placement controller and an
// inactive loading screen and ad-break overlay, as the real scenes have.
class LoadingTest : public ::testing::Test {
 protected:
  LoadingTest() {
    for (const char* name : {"Splash", "Main Menu New", "FinalScene", "ImpossibleTracks"}) {
      engine.catalog().Add(name, [this, name](Engine& e) {
        // Counts every load of the scene, whether it comes from Enter or from the loading screen
        // itself.
        ++loads[name];
        e.CreateObject("Ads")->AddComponent<TestAdsController>();
        GameObject* screen = e.CreateObject("LoadingScreen");
        // Inactive before the component is added, so the test chooses the moment the screen
        // starts.
        screen->SetActive(false);
        auto* l = screen->AddComponent<loading>();
        l->bar = e.CreateObject("Bar", screen)->AddComponent<Slider>();
        l->bar->SetMaxValue(100);
        l->percentage = e.CreateObject("Percentage", screen)->AddComponent<Text>();
        GameObject* overlay = e.CreateObject("AdBreak");
        overlay->SetActive(false);
        auto* o = overlay->AddComponent<Loading_for_ads>();
        o->bar = e.CreateObject("Bar", overlay)->AddComponent<Slider>();
        o->bar->SetMaxValue(101);
        o->percentage = e.CreateObject("Percentage", overlay)->AddComponent<Text>();
      });
    }
  }

  void Enter(const std::string& scene) {
    engine.LoadScene(scene);
    engine.Frame();
  }
  // Looked up afresh on each call because every scene load builds a new controller, and with it a
  // new request count.
  TestAdsController* Ads() const { return engine.FindComponent<TestAdsController>(); }
  // The `true` lets the search find the screen while it is still inactive, which ShowScreen
  // depends on.
  loading* Screen() const { return engine.FindComponent<loading>(true); }
  void ShowScreen() { Screen()->gameObject()->SetActive(true); }
  // Runs the screen until its bar shows `value`.
  void RunScreenTo(float value) {
    // Screen() is tested for null first because a scene change may happen while waiting. A failed
    // ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(engine.RunUntil([&] { return Screen() && Screen()->bar->value() >= value; }, 20.0));
  }

  Engine engine;
  std::map<std::string, int> loads;
};

TEST_F(LoadingTest, MenuScreenAsksForAnInterstitialAtSixtyFivePercentUnlessALentVehicleIsNext) {
  for (const int lent : {0, 1}) {
    PrefStore::SetInt(PrefKeys::UseDummyCar, lent);
    Enter("Main Menu New");
    ShowScreen();
    // Stopping at 64 and then 66 brackets the 65 percent checkpoint; going on to 100 shows that no
    // second request follows.
    RunScreenTo(64);
    EXPECT_EQ(Ads()->interstitials, 0);
    RunScreenTo(66);
    EXPECT_EQ(Ads()->interstitials, lent ? 0 : 1) << "use_dummy_car " << lent;
    RunScreenTo(100);
    EXPECT_EQ(Ads()->interstitials, lent ? 0 : 1);
  }
}

TEST_F(LoadingTest, MenuScreenTakesEightSecondsAndLoadsTheGameplaySceneOfTheMode) {
  PrefStore::SetInt(PrefKeys::Mode, 1);
  Enter("Main Menu New");
  ShowScreen();
  EXPECT_EQ(Ads()->banners, 1);  // the banner keep-alive is asked for outside "Splash"
  engine.RunFor(7.9);
  EXPECT_EQ(loads["ImpossibleTracks"], 0);
  // 7.9 of 8 seconds is 98.75 percent, and the text drops the fraction. The next 0.3 seconds pass
  // the eight-second mark.
  EXPECT_EQ(Screen()->percentage->text, "98%");
  engine.RunFor(0.3);
  EXPECT_EQ(loads["ImpossibleTracks"], 1);
  EXPECT_EQ(engine.ActiveSceneName(), "ImpossibleTracks");
}

TEST_F(LoadingTest, SplashScreenShowsNoAdAndNoBannerAndEndsInTheMenu) {
  Enter("Splash");
  ShowScreen();
  RunScreenTo(90);
  // The mark is set although no ad was requested, so it can't be read as proof of an interstitial.
  EXPECT_TRUE(Screen()->adMark());
  EXPECT_EQ(Ads()->interstitials, 0);
  EXPECT_EQ(Ads()->banners, 0);
  EXPECT_TRUE(engine.RunUntil([&] { return engine.ActiveSceneName() == "Main Menu New"; }, 5.0));
}

TEST_F(LoadingTest, GameplayCheckpointAtFortyFiveFollowsTheFlagsAndTheCounter) {
  struct Case {
    int showAdsHere;
    int useFlooringId;
    int counter;
    int expectedAds;
    int expectedCounter;
  };
  // In order: ShowAdsHere off leaves the counter alone; UseFlooringId forces an ad without
  // counting; counter 0 gives an ad and becomes 1; counter 1 gives none and becomes 2. The second
  // and fourth cases differ only in UseFlooringId.
  for (const Case& c : {Case{0, 1, 0, 0, 0}, Case{1, 1, 1, 1, 1}, Case{1, 0, 0, 1, 1}, Case{1, 0, 1, 0, 2}}) {
    PrefStore::SetInt(PrefKeys::ShowAdsHere, c.showAdsHere);
    PrefStore::SetInt(PrefKeys::UseFlooringId, c.useFlooringId);
    PrefStore::SetInt(PrefKeys::AdsCounter, c.counter);
    Enter("FinalScene");
    ShowScreen();
    RunScreenTo(44);
    EXPECT_EQ(Ads()->interstitials, 0);
    RunScreenTo(46);
    EXPECT_EQ(Ads()->interstitials, c.expectedAds) << c.showAdsHere << c.useFlooringId << c.counter;
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::AdsCounter), c.expectedCounter);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::ShowAdsHere), 0);
    if (c.showAdsHere == 1) {
      EXPECT_EQ(PrefStore::GetInt(PrefKeys::UseFlooringId), 0);
    }
  }
}

TEST_F(LoadingTest, FourRestartsInARowGiveAnInterstitialOnTheFirstAndTheFourth) {
  std::vector<int> adsPerRestart;
  for (int restart = 0; restart < 4; ++restart) {
    PrefStore::SetInt(PrefKeys::ShowAdsHere, 1);  // as the restart button stores it
    GamePlayManager::loadingnext = true;
    Enter("FinalScene");
    ShowScreen();
    RunScreenTo(50);
    // Read after the checkpoint at 45 but before the reload, which replaces the controller and its
    // count.
    adsPerRestart.push_back(Ads()->interstitials);
    // Enter has already raised this count, so only a further increase proves that the screen
    // reloaded the scene.
    const int before = loads["FinalScene"];
    ASSERT_TRUE(engine.RunUntil([&] { return loads["FinalScene"] > before; }, 10.0));
  }
  // The counter lets one request through in three: the fourth restart acts like the first and
  // again leaves it at 1.
  EXPECT_EQ(adsPerRestart, (std::vector<int>{1, 0, 0, 1}));
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::AdsCounter), 1);
}

TEST_F(LoadingTest, GameplayScreenGoesHomeOrNextOrRestsAtOneHundred) {
  Enter("FinalScene");
  GamePlayManager::loadingHome = true;
  ShowScreen();
  EXPECT_TRUE(engine.RunUntil([&] { return engine.ActiveSceneName() == "Main Menu New"; }, 10.0));
  EXPECT_FALSE(GamePlayManager::loadingHome);

  // With loadingHome now cleared, the screen has no destination and must stay at 100, even after
  // 12 seconds.
  Enter("FinalScene");
  ShowScreen();
  engine.RunFor(12.0);
  EXPECT_EQ(engine.ActiveSceneName(), "FinalScene");
  EXPECT_FLOAT_EQ(Screen()->bar->value(), 100.0f);
}

TEST_F(LoadingTest, AdBreakOverlayAsksAtPointEightSecondsAndHidesItselfAfterAboutTwoPointThree) {
  Enter("Main Menu New");
  GamePlayManager::revive_ad = true;  // ignored in the menu
  PrefStore::SetInt(PrefKeys::FromNext, 1);
  Loading_for_ads* overlay = engine.FindComponent<Loading_for_ads>(true);
  overlay->gameObject()->SetActive(true);
  // Checked before any frame runs, so activation itself has to clear FromNext.
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::FromNext), 0);
  // Elapsed times are 0.78 and 0.84 seconds around the request, then 2.14 and 2.44 around the
  // hiding.
  engine.RunFor(0.78);
  EXPECT_EQ(Ads()->interstitials, 0);
  engine.RunFor(0.06);
  EXPECT_EQ(Ads()->interstitials, 1);
  engine.RunFor(1.3);
  EXPECT_TRUE(overlay->gameObject()->activeSelf());
  engine.RunFor(0.3);
  EXPECT_FALSE(overlay->gameObject()->activeSelf());
  EXPECT_EQ(Ads()->interstitials, 1);
}

TEST_F(LoadingTest, AdBreakOverlayDuringAReviveOfferRequestsNothingAndClearsTheOffer) {
  Enter("FinalScene");
  GamePlayManager::revive_ad = true;
  Loading_for_ads* overlay = engine.FindComponent<Loading_for_ads>(true);
  overlay->gameObject()->SetActive(true);
  // Three seconds outlast both the request time and the hiding time, so a count of zero means the
  // request was skipped, not still pending.
  engine.RunFor(3.0);
  EXPECT_EQ(Ads()->interstitials, 0);
  EXPECT_FALSE(GamePlayManager::revive_ad);
  EXPECT_FALSE(overlay->gameObject()->activeSelf());
}

}  // namespace
}  // namespace stunt
