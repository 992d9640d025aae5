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
    {"AdManager.BroadcastAdResult", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.CanShowAppOpenAd", "a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.CollapsibleBannerAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.DestroyBannerAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.DisplayBannerAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.DisplayInterstitialAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.DisplayRewardedAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.DisplayRewardedInterstitialAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.GenerateAdRequest", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.InstantInterstitialAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.InstantRewardedAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.InstantRewardedInterstitialAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.IsAppOpenAvailable", "a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.IsBannerAvailable", "a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.IsInterstitialAvailable", "a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.IsNativeAvailable", "a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.IsRewardedAvailable", "a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.IsRewardedInterstitialAvailable", "a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.LastRewardedAdIndex", "a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.LoadAppOpenAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.LoadInterstitialAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.LoadInterstitialAdOneTime", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.LoadNativeAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.LoadRewardedAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.LoadRewardedInterstitialAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.ReloadAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.ResetAppOpenAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.RestrictBackgroundAppOpen", "a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.SetBannerAdPosition", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.ShowAppopenAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.ShowNativeAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.StopInterstitialLoading", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.StopReloading", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.StopRewardedLoading", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.ToggleBannerAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.ToggleNativeAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AdMobInitialization.CheckGDPRConsent", "a start-up step of the ad SDK and consent routine"},
    {"AdMobInitialization.Init", "a start-up step of the ad SDK and consent routine"},
    {"AdMobInitialization.OnConsentInfoUpdated", "a start-up step of the ad SDK and consent routine"},
    {"AdMobInitialization.OnInitializedRoutine", "a start-up step of the ad SDK and consent routine"},
    {"AdsLoading.DisplayLoading", "the ad loading overlay, shown and hidden by the ad layer"},
    {"AdsLoading.DisplayWait", "the ad loading overlay, shown and hidden by the ad layer"},
    {"AdsLoading.HideLoading", "the ad loading overlay, shown and hidden by the ad layer"},
    {"AdsLoading.HideWait", "the ad loading overlay, shown and hidden by the ad layer"},
    {"AdsLoading.OnAdNotAvailable", "callback of the ad manager's not-available event"},
    {"AdsManager.AdloadingDisable", "a step of the ads facade's own show calls"},
    {"AdsManager.AdloadingEnable", "a step of the ads facade's own show calls"},
    {"AdsManager.CanShowAppOpen", "a query the game's code asks directly; scripts read it as a value"},
    {"AdsManager.CanShow_Ads", "a query the game's code asks directly; scripts read it as a value"},
    {"AdsManager.Check_Any_Interstitial_Available", "a query the game's code asks directly; scripts read it as a value"},
    {"AdsManager.DelayedCall", "a facade step the placement rules call directly, not by name"},
    {"AdsManager.LoadAppOpen", "a facade step the placement rules call directly, not by name"},
    {"AdsManager.LogEvent", "a facade step the placement rules call directly, not by name"},
    {"AdsManager.RVD_OnlineOffline_Events", "a facade step the placement rules call directly, not by name"},
    {"AdsManager.ShowInterstitial", "a facade step the placement rules call directly, not by name"},
    {"AdsManager.ShowRewarded", "a facade step the placement rules call directly, not by name"},
    {"AdsManager.Show_AppOpen", "a facade step the placement rules call directly, not by name"},
    {"AdsManager.Show_Interstitial", "a facade step the placement rules call directly, not by name"},
    {"AdsManager.Show_Rewarded", "a facade step the placement rules call directly, not by name"},
    {"AdsManager.StartEventTimer", "a step of the ads facade's own show calls"},
    {"AdsManager.ToggleBannerAd", "a facade step the placement rules call directly, not by name"},
    {"AdsManager.WaitForInit", "a facade step the placement rules call directly, not by name"},
    {"AllAdsController.AppOpenAd", "a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.Check_app_state_change_bool", "callback of going to the background and back"},
    {"AllAdsController.ExcludeLevel", "a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.HideBanner", "a banner step the placement code and the loading screens run"},
    {"AllAdsController.HideMrecBanner", "a banner step the placement code and the loading screens run"},
    {"AllAdsController.HideMrecBannerImmediate", "a banner step the placement code and the loading screens run"},
    {"AllAdsController.HomeSettingsAd", "a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.Home_Interstitial", "a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.InterstitialTime", "a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.InterstitialTimeControl", "a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.InterstitialTimerAdStart", "started when a full-screen ad closes"},
    {"AllAdsController.LevelFailAd", "a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.LevelFailCount", "a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.LevelFail_Interstitial", "a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.LevelPause_Interstitial", "a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.LevelWinAd", "a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.LevelWin_Interstitial", "a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.NoInternetCheck", "the connectivity check the controller repeats on its own"},
    {"AllAdsController.OnFullScreenAdClosed", "a placement step the game's code and the ad callbacks call directly, not by name"},
    {"AllAdsController.OnFullScreenAdOpened", "a placement step the game's code and the ad callbacks call directly, not by name"},
    {"AllAdsController.OpenInternet", "a placement step the game's code and the ad callbacks call directly, not by name"},
    {"AllAdsController.PauseAd", "a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.Revert_app_state_change_bool", "callback of going to the background and back"},
    {"AllAdsController.Sessions", "a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.SessionsExclude", "a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.Setting_Interstitial", "a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.ShopBackAd", "a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.ShopBack_Interstitial", "a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.ShowAppOpen", "the app-open placement, run on the way back from the background"},
    {"AllAdsController.ShowBanner", "a banner step the placement code and the loading screens run"},
    {"AllAdsController.ShowInterstitial", "a placement step the game's code and the ad callbacks call directly, not by name"},
    {"AllAdsController.ShowMrecBanner", "a banner step the placement code and the loading screens run"},
    {"AllAdsController.ShowRewarded", "a placement step the game's code and the ad callbacks call directly, not by name"},
    {"AllAdsController.SplashAppOpen", "a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.SplashInterstitial", "a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.TimeOutCheck", "a placement step the game's code and the ad callbacks call directly, not by name"},
    {"AllAdsController.WaitForAdLoading", "a placement step the game's code and the ad callbacks call directly, not by name"},
    {"AllAdsController.ram", "a query the game's code asks directly; scripts read it as a value"},
    {"Animation.*", "a platform widget; the game's code drives it"},
    {"AppOpenedAd.DestroyAppOpenAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AppOpenedAd.IsAdAvailable", "a query the game's code asks directly; scripts read it as a value"},
    {"AppOpenedAd.LoadAppOpenAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AppOpenedAd.LoadAppOpenAdAtIndex", "a load request the ad layer's start-up and reload rules make"},
    {"AppOpenedAd.LoadAppOpenAdAuto", "a load request the ad layer's start-up and reload rules make"},
    {"AppOpenedAd.ShowAppOpenAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"AudioClipPlayer.FastBackward", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.FastForward", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.Pause", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.Play", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.PreventRepeating", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.Repeat", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SetAudioClips", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SetFadeIn", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SetFadeOut", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SetIndex", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SetIsFinished", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SetOnFinish", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SetPitch", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SetSource", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SetSwitchClip", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SetSwitchTime", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SetType", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SetVolume", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SkipBackward", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.SkipForward", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.UseFadeIn", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.UseFadeOut", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioClipPlayer.UseSwitchTime", "player controls: no shipped screen shows player buttons; the scenes' code plays the music"},
    {"AudioSource.*", "a platform widget; the game's code drives it"},
    {"Autopilot.crash", "debug entry: drives the vehicle for scripts and the soak"},
    {"Autopilot.drive", "debug entry: drives the vehicle for scripts and the soak"},
    {"Autopilot.stop", "debug entry: drives the vehicle for scripts and the soak"},
    {"BannerAd.CollapsibleBannerAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"BannerAd.DestroyBannerAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"BannerAd.IsAdAvailable", "a query the game's code asks directly; scripts read it as a value"},
    {"BannerAd.LoadBannerAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"BannerAd.LoadCollapsibleBannerAd", "a load request the ad layer's start-up and reload rules make"},
    {"BannerAd.SetBannerAdPosition", "an ad request the facade and the format wrappers make directly, not by name"},
    {"BannerAd.ToggleBannerAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"BannerBGManager.UpdateVisibility", "run when the banner state changes"},
    {"Button.*", "a platform widget; the game's code drives it"},
    {"CmpSplash.CheckGDPRConsent", "a start-up step of the ad SDK and consent routine"},
    {"CmpSplash.LoadLoadingSplash", "a start-up step of the ad SDK and consent routine"},
    {"CmpSplash.Wait", "a start-up step of the ad SDK and consent routine"},
    {"CompleteFail.impopssible_win", "a step of the win sequence, run by the finish trigger and its timers"},
    {"CompleteFail.stageClear", "a step of the win sequence, run by the finish trigger and its timers"},
    {"CompleteFail.stageUnclear", "called by the revive decline (GamePlayManager.no_thanks_on_revive)"},
    {"CompleteFail.stop_car", "a step of the win sequence, run by the finish trigger and its timers"},
    {"CompleteFail.wingame", "a step of the win sequence, run by the finish trigger and its timers"},
    {"DebugHandler.OnPointerDown", "pointer callback of the hidden debug switch"},
    {"DebugHandler.OnPointerUp", "pointer callback of the hidden debug switch"},
    {"DebugManager.BeginDebugging", "debug entry opened by the hidden debug switch"},
    {"DelayedOperation.Fire", "its own timer step"},
    {"FirebaseHandler.Connect", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseHandler.LogEvent", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseHandler.SetScreen", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.GetBool", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.GetBools", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.GetDouble", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.GetDoubles", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.GetLong", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.GetLongs", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.GetString", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.GetStrings", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.LogEvent", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.SetScreen", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.TryGetBool", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.TryGetBools", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.TryGetDouble", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.TryGetDoubles", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.TryGetLong", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.TryGetLongs", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.TryGetString", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.TryGetStrings", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLoggerSubScreen.LogEvent_ButtonClickWithScreenName", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLoggerSubScreen.LogEvent_uneaque", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLoggerSubScreen.offline_click", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLoggerSubScreen.offline_event", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLoggerSubScreen.online_click", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLoggerSubScreen.online_event", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLogger_forpopups.LogEvent_ButtonClickWithScreenName", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLogger_forpopups.offline_event", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLogger_forpopups.online_event", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_general_events.LogEvent_ButtonClick", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_general_events.LogEvent_Coins_ButtonClick", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_general_events.offline_event", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_general_events.online_event", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_general_events.unique_event", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_general_events.unique_online_click_counter", "a step of the loggers' unique-click window"},
    {"Firebase_spin_lottery_general_events.LogEvent_ButtonClickWithScreenName", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_spin_lottery_general_events.offline_click", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_spin_lottery_general_events.offline_event", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_spin_lottery_general_events.online_click", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_spin_lottery_general_events.online_event", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_spin_lottery_general_events.spin_unique_online_click_counter", "a step of the loggers' unique-click window"},
    {"Firebase_spin_lottery_general_events.unique_event", "a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FollowCamera.*", "a platform widget; the game's code drives it"},
    {"GameLoader.AnimateLoading", "a step of the loader's own routine and its privacy notice link"},
    {"GameLoader.OpenURL", "a step of the loader's own routine and its privacy notice link"},
    {"GameLoader.ReloadScene", "runs the loading routine again; the start-up screen offers no retry"},
    {"GameLoader.ShowLoading", "run when the loader is created and by AcceptPrivacy"},
    {"GamePlayManager.LevelComplete", "called by the win and fail sequences"},
    {"GamePlayManager.Next", "called by the result flow (next, skip, lent vehicle, trial win)"},
    {"GamePlayManager.ShowCameraFlash", "the checkpoint reaction"},
    {"GamePlayManager.VehicleSpawn", "raises CarSpawn_Event, which the revive raises when its confirmation ends; the HUD's respawn goes through GamePlaySpawn_Button"},
    {"GamePlayManager.after_double_coins", "a timer step of the level"},
    {"GamePlayManager.after_revive", "a timer step of the level"},
    {"GamePlayManager.after_skip_level", "a timer step of the level"},
    {"GamePlayManager.after_xmulti", "a timer step of the level"},
    {"GamePlayManager.cars_popup", "opened by the result flow"},
    {"GamePlayManager.double_reward", "the older doubling video: the reward panel's button runs double_coins_videonew, and a second doubling button would offer the same coins twice; an owed one is paid by the deferred grant"},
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
    {"InterstitiallAd.DestroyInterstitialAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"InterstitiallAd.InstantInterstitial", "an ad request the facade and the format wrappers make directly, not by name"},
    {"InterstitiallAd.IsAdAvailable", "a query the game's code asks directly; scripts read it as a value"},
    {"InterstitiallAd.LoadInterstitialAdAtIndex", "a load request the ad layer's start-up and reload rules make"},
    {"InterstitiallAd.LoadInterstititalAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"InterstitiallAd.LoadInterstititalAdOneTime", "a load request the ad layer's start-up and reload rules make"},
    {"InterstitiallAd.ResetInterstitialAdRetries", "an ad request the facade and the format wrappers make directly, not by name"},
    {"InterstitiallAd.ShowInterstitialAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"LevelSelection.Locked", "an older selection screen outside the scene chain"},
    {"LevelSelection.unlockLevel", "an older selection screen outside the scene chain"},
    {"LoadMenu.Accept_policy", "its notice is never shown: the start-up loader's notice is the only one"},
    {"LoadMenu.cross", "its notice is never shown: the start-up loader's notice is the only one"},
    {"Loading_for_ads.Step", "a step of the loading bar's own timers"},
    {"Loading_for_ads.hide_ads", "a step of the loading bar's own timers"},
    {"Loading_for_ads.hide_loading", "a step of the loading bar's own timers"},
    {"MainMenu.BtnClickSound", "the click sound the menu's own operations play"},
    {"MainMenu.Fivekad", "debug entry: 500 coins without a video; a shipped button would give coins away"},
    {"MainMenu.LevelTrialReward", "what a video pays: its reward callback and the deferred grant run it"},
    {"MainMenu.SoundOff", "run by the menu's sound switch"},
    {"MainMenu.SoundOn", "run by the menu's sound switch"},
    {"MainMenu.give_cash", "what a video pays: its reward callback and the deferred grant run it"},
    {"MainMenu.moveToGamePlay", "run by store_race"},
    {"MainMenu.show_ads", "run by the menu's navigation operations"},
    {"MainMenu.show_animation_levels", "does what hide_animation_levels does, which the level panel's back button runs"},
    {"MainMenu.show_loadingfor_ads", "run by the menu's navigation operations"},
    {"MainMenu.unlock_this_level", "the level's number comes from the chosen level: the locked popup's button runs unlock_selected_level"},
    {"ModeSelection.Locked", "an older selection screen outside the scene chain"},
    {"ModeSelection.levelSelected", "an older selection screen outside the scene chain"},
    {"ModeSelection.moveToGamePlay", "an older selection screen outside the scene chain"},
    {"ModeSelection.unlockLevel", "an older selection screen outside the scene chain"},
    {"ModeSelection.watchRewardVideo", "an older selection screen outside the scene chain"},
    {"NativeAd.DestroyNativeAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"NativeAd.IsAdAvailable", "a query the game's code asks directly; scripts read it as a value"},
    {"NativeAd.LoadNativeAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"NativeAd.LoadNativeAdAtIndex", "a load request the ad layer's start-up and reload rules make"},
    {"NativeAd.LoadNativeAdAuto", "a load request the ad layer's start-up and reload rules make"},
    {"NativeAd.ShowNativeAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"NativeAd.ToggleNativeAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"OnHit.onHit", "a trigger reaction"},
    {"PanelFader.StartFadeOut", "its own timer step after the panel shows"},
    {"ParticleEffect.*", "a platform widget; the game's code drives it"},
    {"RewardeddAd.DestroyRewardedAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"RewardeddAd.InstantRewarded", "an ad request the facade and the format wrappers make directly, not by name"},
    {"RewardeddAd.IsAdAvailable", "a query the game's code asks directly; scripts read it as a value"},
    {"RewardeddAd.LoadRewardedAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"RewardeddAd.LoadRewardedAdAtIndex", "a load request the ad layer's start-up and reload rules make"},
    {"RewardeddAd.ShowRewardedAd", "an ad request the facade and the format wrappers make directly, not by name"},
    {"ScrollSnap.*", "a platform widget; the game's code drives it"},
    {"SlideSpinManager.callback_", "a step of the prize strip's spin and its timers"},
    {"SlideSpinManager.runthiscode", "a step of the prize strip's spin and its timers"},
    {"SlideSpinManager.showDialog", "a step of the prize strip's spin and its timers"},
    {"SlideSpinManager.startRandomSpining", "a step of the prize strip's spin and its timers"},
    {"Tween.*", "a platform widget; the game's code drives it"},
    {"VehicleSelection.Back", "the screen's BACK runs the menu's stor_back; the menu scene gives the screen no loading panel of its own to show"},
    {"VehicleSelection.IsEnoughCash", "a query the game's code asks directly; scripts read it as a value"},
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
