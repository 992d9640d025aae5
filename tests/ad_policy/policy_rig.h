#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../ads/ads_rig.h"
#include "ad_policy/ads_manager.h"
#include "ad_policy/all_ads_controller.h"
#include "ads/ad_manager.h"
#include "ads/cmp_splash.h"
#include "analytics/default_value.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/sdk/sim_ad_network_sdk.h"
#include "scenes/ad_placement_builder.h"
#include "scenes/consent_scenes.h"

namespace stunt::testing {

// The whole ad chain as the game builds it: the analytics gateway with
// remote values, the ad services of the start-up scene (ad manager, format
// wrappers from the game's configuration, SDK start-up, facade), the
// connection detector online, consent given and the SDK initialised, and a
// scene's placement controller. Ads fill on the simulated network unless the
// test says otherwise before Start().
class PolicyTest : public ::testing::Test, public AdsRig {
 protected:
  using Mode = SimAdNetworkSdk::Mode;

  PolicyTest() {
    CmpSplash::_gdprConcluded = true;
    CmpSplash::_admobInitialized = true;
    ads().SetRaiseAdEventsOnMainThread(true);
  }

  // Ads on everywhere, a 30 s interval, empty lists.
  static std::vector<DefaultValue> Defaults() {
    using Type = DefaultValue::ValueType;
    std::vector<DefaultValue> values;
    for (const char* key : {"AllAds", "AppOpenAd", "SplashAppOpen", "SplashInterstitial", "HomeSettingsAd",
                            "ShopBackAd", "LevelWinAd", "PauseAd", "LevelFailAd", "Interstitial_timer"}) {
      values.push_back({key, "true", Type::Bool});
    }
    values.push_back({"Interstitial_time", "30", Type::Long});
    for (const char* key : {"AppOpenAdSessionExclude", "SplashAdSessionExclude", "HomeSettingsAdSessionExclude",
                            "LevelWinAdExclude", "PausedAdLevelExclude", "LeveFailAdExclude"}) {
      values.push_back({key, "", Type::String});
    }
    return values;
  }

  // Fetched values over the defaults, then the services; returns once the
  // start-up loads had time to fill.
  void Start(const std::map<std::string, std::string>& remote = {}, AdPlacementSetup setup = {}) {
    for (const auto& [key, text] : remote) sim().remoteConfig().SetServerValue(key, text);
    CreateManager(Defaults());
    StartUp();
    GoOnline();
    {
      Engine::BuildScope build(engine);
      BuildAdServices(engine);
      AddAdPlacement(engine, setup);
    }
    engine.RunFor(4.0);
    sim().Drain();
    ASSERT_TRUE(FirebaseManager::Main && FirebaseManager::Main->dataLoaded);
    facade = AdsManager::Instance.Get();
    controller = AllAdsController::instance.Get();
    ASSERT_NE(facade, nullptr);
    ASSERT_NE(controller, nullptr);
    mark_ = sim().analytics().EventNames().size();
  }

  // Events logged since Start() (or the last Mark()).
  std::vector<std::string> EventsSince() const {
    sim().Drain();
    const auto names = sim().analytics().EventNames();
    return {names.begin() + static_cast<std::ptrdiff_t>(std::min(mark_, names.size())), names.end()};
  }
  void Mark() {
    sim().Drain();
    mark_ = sim().analytics().EventNames().size();
  }
  int CountSince(const std::string& event) const {
    const auto names = EventsSince();
    return static_cast<int>(std::count(names.begin(), names.end(), event));
  }

  static size_t ShowCount(AdFormat format) {
    const auto shows = ads().Shows();
    return static_cast<size_t>(
        std::count_if(shows.begin(), shows.end(), [format](const auto& s) { return s.format == format; }));
  }
  static size_t FullScreenShows() {
    return ShowCount(AdFormat::Interstitial) + ShowCount(AdFormat::Rewarded) +
           ShowCount(AdFormat::RewardedInterstitial) + ShowCount(AdFormat::AppOpen);
  }
  // Whether the banner unit's view is on screen.
  static bool BannerVisible(const std::string& unitId) {
    bool visible = false;
    for (const auto& view : ads().BannerViews()) {
      if (view.adUnitId == unitId && !view.destroyed) visible = view.visible && view.loaded;
    }
    return visible;
  }
  static constexpr const char* kBanner = "stunt-ramps-banner";
  static constexpr const char* kRectangle = "stunt-ramps-rectangle";

  bool OverlayUp() const { return facade->adLoading && facade->adLoading->activeSelf(); }

  // The callback count of one action.
  struct Counter {
    int runs = 0;
    Action Count() {
      return [this] { ++runs; };
    }
  };

  AdsManager* facade = nullptr;
  AllAdsController* controller = nullptr;

 private:
  size_t mark_ = 0;
};

}  // namespace stunt::testing
