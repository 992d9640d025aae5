#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "platform/device/host_device.h"
#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "scenes/delayed_operation.h"
#include "scenes/game_scenes.h"

namespace stunt {
namespace {

// Bound operations of the shipped scenes that no button, event or scene
// timeline reaches by name, each with the reason ("Class.*" for a whole
// platform class). Keep it in this one table; an operation that a button
// starts to reach must leave it.
const std::map<std::string, std::string> kNotReachedByTheScenes = {
    {"AdMobInitialization.CheckGDPRConsent", "a start-up step of the ad SDK and consent routine"},
    {"AdsLoading.DisplayLoading", "the ad loading overlay, shown and hidden by the ad layer"},
    {"AdsLoading.DisplayWait", "the ad loading overlay, shown and hidden by the ad layer"},
    {"AdsLoading.HideLoading", "the ad loading overlay, shown and hidden by the ad layer"},
    {"AdsLoading.HideWait", "the ad loading overlay, shown and hidden by the ad layer"},
    {"AdsLoading.OnAdNotAvailable", "callback of the ad manager's not-available event"},
    {"AdsManager.AdloadingDisable", "a step of the ads facade's own show calls"},
    {"AdsManager.AdloadingEnable", "a step of the ads facade's own show calls"},
    {"AdsManager.StartEventTimer", "a step of the ads facade's own show calls"},
    {"AllAdsController.Check_app_state_change_bool", "callback of going to the background and back"},
    {"AllAdsController.HideBanner", "a banner step the placement code and the loading screens run"},
    {"AllAdsController.HideMrecBanner", "a banner step the placement code and the loading screens run"},
    {"AllAdsController.HideMrecBannerImmediate", "a banner step the placement code and the loading screens run"},
    {"AllAdsController.Home_Interstitial", "a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.InterstitialTimerAdStart", "started when a full-screen ad closes"},
    {"AllAdsController.LevelFail_Interstitial", "a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.LevelPause_Interstitial", "a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.LevelWin_Interstitial", "a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.NoInternetCheck", "the connectivity check the controller repeats on its own"},
    {"AllAdsController.Revert_app_state_change_bool", "callback of going to the background and back"},
    {"AllAdsController.Setting_Interstitial", "a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.ShopBack_Interstitial", "a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.ShowAppOpen", "the app-open placement, run on the way back from the background"},
    {"AllAdsController.ShowBanner", "a banner step the placement code and the loading screens run"},
    {"AllAdsController.ShowMrecBanner", "a banner step the placement code and the loading screens run"},
    {"Animation.*", "a platform widget; the game's code drives it"},
    {"AppOpenedAd.LoadAppOpenAdAtIndex", "a load request the ad layer's start-up and reload rules make"},
    {"AppOpenedAd.LoadAppOpenAdAuto", "a load request the ad layer's start-up and reload rules make"},
    {"AudioClipPlayer.FastBackward", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.FastForward", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.Pause", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.Play", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SetIndex", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SetType", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SkipBackward", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SkipForward", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioSource.*", "a platform widget; the game's code drives it"},
    {"Autopilot.crash", "debug entry: drives the vehicle for scripts and the soak"},
    {"Autopilot.drive", "debug entry: drives the vehicle for scripts and the soak"},
    {"Autopilot.stop", "debug entry: drives the vehicle for scripts and the soak"},
    {"BannerAd.LoadCollapsibleBannerAd", "a load request the ad layer's start-up and reload rules make"},
    {"BannerBGManager.UpdateVisibility", "run when the banner state changes"},
    {"Button.*", "a platform widget; the game's code drives it"},
    {"CmpSplash.CheckGDPRConsent", "a start-up step of the ad SDK and consent routine"},
    {"CmpSplash.LoadLoadingSplash", "a start-up step of the ad SDK and consent routine"},
    {"CompleteFail.impopssible_win", "a step of the win sequence, run by the finish trigger and its timers"},
    {"CompleteFail.stageClear", "a step of the win sequence, run by the finish trigger and its timers"},
    {"CompleteFail.stageUnclear", "called by the revive decline (GamePlayManager.no_thanks_on_revive)"},
    {"CompleteFail.stop_car", "a step of the win sequence, run by the finish trigger and its timers"},
    {"CompleteFail.wingame", "a step of the win sequence, run by the finish trigger and its timers"},
    {"DebugHandler.OnPointerDown", "pointer callback of the hidden debug switch"},
    {"DebugHandler.OnPointerUp", "pointer callback of the hidden debug switch"},
    {"DebugManager.BeginDebugging", "debug entry opened by the hidden debug switch"},
    {"DelayedOperation.Fire", "its own timer step"},
    {"Firebase_general_events.unique_online_click_counter", "a step of the loggers' unique-click window"},
    {"Firebase_spin_lottery_general_events.spin_unique_online_click_counter", "a step of the loggers' unique-click window"},
    {"FollowCamera.*", "a platform widget; the game's code drives it"},
    {"GameLoader.ReloadScene", "runs the loading routine again; the start-up screen offers no retry"},
    {"GameLoader.ShowLoading", "run when the loader is created and by AcceptPrivacy"},
    {"GamePlayManager.LevelComplete", "called by the win and fail sequences"},
    {"GamePlayManager.Next", "called by the result flow (next, skip, lent vehicle, trial win)"},
    {"GamePlayManager.ShowCameraFlash", "the checkpoint reaction"},
    {"GamePlayManager.after_double_coins", "a timer step of the level"},
    {"GamePlayManager.after_revive", "a timer step of the level"},
    {"GamePlayManager.after_skip_level", "a timer step of the level"},
    {"GamePlayManager.after_xmulti", "a timer step of the level"},
    {"GamePlayManager.cars_popup", "opened by the result flow"},
    {"GamePlayManager.gift_box_timer", "a timer step of the level"},
    {"GamePlayManager.hide_camera_flash", "a timer step of the level"},
    {"GamePlayManager.hide_coins_aded", "a timer step of the level"},
    {"GamePlayManager.levelFailed", "called by the win and fail sequences"},
    {"GamePlayManager.move_needle", "a timer step of the level"},
    {"GamePlayManager.open_xmulti", "opened by the result flow"},
    {"GamePlayManager.release_button_touch", "a timer step of the level"},
    {"GamePlayManager.respawn_finished", "a timer step of the level"},
    {"GamePlayManager.respawn_vehicle", "a timer step of the level"},
    {"GamePlayManager.set_rendom_vehicle_for_level_win", "run when the vehicle offer opens"},
    {"GamePlayManager.show_gift_box", "a timer step of the level"},
    {"GamePlayManager.show_loadingfor_ads", "run by the result flow's leaving steps"},
    {"GamePlayManager.show_nothanks_offer", "a timer step of the level"},
    {"GamePlayManager.show_nothanks_xmulti", "a timer step of the level"},
    {"GamePlayManager.show_result_buttons", "a timer step of the level"},
    {"GamePlayManager.unfreeze_vehicle", "a timer step of the level"},
    {"InterstitialRewardedAd.LoadRewardedInterstitialAdAtIndex", "a load request the ad layer's start-up and reload rules make"},
    {"InterstitialRewardedAd.LoadRewardedInterstitialAdAuto", "a load request the ad layer's start-up and reload rules make"},
    {"InterstitiallAd.LoadInterstitialAdAtIndex", "a load request the ad layer's start-up and reload rules make"},
    {"InterstitiallAd.LoadInterstititalAdOneTime", "a load request the ad layer's start-up and reload rules make"},
    {"LevelSelection.Locked", "an older selection screen outside the scene chain"},
    {"LevelSelection.unlockLevel", "an older selection screen outside the scene chain"},
    {"LoadMenu.Accept_policy", "its notice is never shown: the start-up loader's notice is the only one"},
    {"LoadMenu.cross", "its notice is never shown: the start-up loader's notice is the only one"},
    {"Loading_for_ads.Step", "a step of the loading bar's own timers"},
    {"Loading_for_ads.hide_ads", "a step of the loading bar's own timers"},
    {"Loading_for_ads.hide_loading", "a step of the loading bar's own timers"},
    {"MainMenu.BtnClickSound", "the click sound the menu's own operations play"},
    {"MainMenu.LevelTrialReward", "what a video pays: its reward callback and the deferred grant run it"},
    {"MainMenu.SoundOff", "run by the menu's sound switch"},
    {"MainMenu.SoundOn", "run by the menu's sound switch"},
    {"MainMenu.give_cash", "what a video pays: its reward callback and the deferred grant run it"},
    {"MainMenu.moveToGamePlay", "run by store_race"},
    {"MainMenu.show_ads", "run by the menu's navigation operations"},
    {"MainMenu.show_loadingfor_ads", "run by the menu's navigation operations"},
    {"MainMenu.unlock_this_level", "the level's number comes from the chosen level: the locked popup's button runs unlock_selected_level"},
    {"ModeSelection.Locked", "an older selection screen outside the scene chain"},
    {"ModeSelection.levelSelected", "an older selection screen outside the scene chain"},
    {"ModeSelection.moveToGamePlay", "an older selection screen outside the scene chain"},
    {"ModeSelection.unlockLevel", "an older selection screen outside the scene chain"},
    {"ModeSelection.watchRewardVideo", "an older selection screen outside the scene chain"},
    {"NativeAd.LoadNativeAdAtIndex", "a load request the ad layer's start-up and reload rules make"},
    {"NativeAd.LoadNativeAdAuto", "a load request the ad layer's start-up and reload rules make"},
    {"OnHit.onHit", "a trigger reaction"},
    {"PanelFader.StartFadeOut", "its own timer step after the panel shows"},
    {"ParticleEffect.*", "a platform widget; the game's code drives it"},
    {"RewardeddAd.LoadRewardedAdAtIndex", "a load request the ad layer's start-up and reload rules make"},
    {"ScrollSnap.*", "a platform widget; the game's code drives it"},
    {"SlideSpinManager.callback_", "a step of the prize strip's spin and its timers"},
    {"SlideSpinManager.runthiscode", "a step of the prize strip's spin and its timers"},
    {"SlideSpinManager.showDialog", "a step of the prize strip's spin and its timers"},
    {"SlideSpinManager.startRandomSpining", "a step of the prize strip's spin and its timers"},
    {"Tween.*", "a platform widget; the game's code drives it"},
    {"VehicleSelection.Back", "the screen's BACK runs the menu's stor_back; the menu scene gives the screen no loading panel of its own to show"},
    {"VehicleSelection.TrialVideoReward", "what a video pays: its reward callback and the deferred grant run it"},
    {"VehicleSelection.UnlockVideoReward", "what a video pays: its reward callback and the deferred grant run it"},
    {"VehicleSelection.backPressed", "the screen's BACK runs the menu's stor_back; the menu scene gives the screen no loading panel of its own to show"},
    {"VehicleUiController.*", "a platform widget; the game's code drives it"},
    {"WheelManager.SpinResult", "a step of the prize wheel's spin and its timers"},
    {"WheelManager.UpdateText", "a step of the prize wheel's spin and its timers"},
    {"WheelManager.callback", "a step of the prize wheel's spin and its timers"},
    {"WheelManager.show_popup", "a step of the prize wheel's spin and its timers"},
    {"XmultiScript.after_xmulti", "a timer step of the bonus multiplier"},
    {"XmultiScript.hide_xmult_popup", "a timer step of the bonus multiplier"},
    {"XmultiScript.showvideo", "a timer step of the bonus multiplier"},
    {"XmultiScript.sweep_down", "a timer step of the bonus multiplier"},
    {"XmultiScript.sweep_up", "a timer step of the bonus multiplier"},
    {"_CrossManage.button_Status", "run when the cross-promotion panel opens"},
    {"loading.Step", "a step of the loading bar's own timers"},
    {"lottery.Draw", "a step of the draw: the video's reward callback and the bar's timers"},
    {"lottery.add_lottery_reward", "a step of the draw: the video's reward callback and the bar's timers"},
    {"lottery.after_lottery", "a step of the draw: the video's reward callback and the bar's timers"},
    {"lottery.loadingnum_increament", "a step of the draw: the video's reward callback and the bar's timers"},
    {"lottery.show_popup", "a step of the draw: the video's reward callback and the bar's timers"},
};

bool Listed(const std::string& op) {
  return kNotReachedByTheScenes.contains(op) || kNotReachedByTheScenes.contains(op.substr(0, op.find('.')) + ".*");
}

TEST(ReachableOperationsTest, EveryBoundOperationOfTheShippedScenesIsReachedOrListedWithItsReason) {
  HostDevice device;
  Device::Install(&device);
  std::set<std::string> bound;
  std::set<std::string> reached;
  {
    Engine engine;
    RegisterGameScenes(engine.catalog());
    for (const std::string& scene : engine.catalog().Names()) {
      engine.LoadScene(scene);
      engine.Frame();
      for (const auto& object : engine.Objects()) {
        if (!object || object->IsPendingDestroy()) continue;
        for (const auto& component : object->Components()) {
          const ClassBindings* table = component ? component->GetBindings() : nullptr;
          if (!table) continue;
          for (const ClassBindings::Operation& op : table->Operations()) bound.insert(table->ClassName() + "." + op.name);
          if (const auto* timeline = dynamic_cast<const DelayedOperation*>(component.get())) {
            if (const Component* target = timeline->target.Get()) {
              reached.insert(std::string(target->TypeName()) + "." + timeline->operation);
            }
          }
        }
      }
    }
    reached.insert(engine.BoundCallsMade().begin(), engine.BoundCallsMade().end());
  }
  Device::Install(nullptr);

  std::string unreached;
  for (const std::string& op : bound) {
    if (!reached.contains(op) && !Listed(op)) unreached += "\n  " + op;
  }
  EXPECT_TRUE(unreached.empty()) << "no button, event or scene timeline reaches these bound operations; wire each "
                                    "where the game places it, or add it to kNotReachedByTheScenes with its reason:"
                                 << unreached;
  std::string stale;
  for (const auto& [op, reason] : kNotReachedByTheScenes) {
    const bool wholeClass = op.ends_with(".*");
    const std::string prefix = op.substr(0, op.size() - 1);
    const auto ofClass = [&](const std::string& name) { return name.starts_with(prefix); };
    const bool isBound = wholeClass ? std::any_of(bound.begin(), bound.end(), ofClass) : bound.contains(op);
    if (!isBound || (!wholeClass && reached.contains(op))) stale += "\n  " + op;
  }
  EXPECT_TRUE(stale.empty()) << "these entries of kNotReachedByTheScenes are reached now or no longer bound; "
                                "take them out:"
                             << stale;
}

}  // namespace
}  // namespace stunt
