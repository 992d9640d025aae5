/*
 * Loads every scene in the catalog and compares the operations its components bind by name with
 * those something in the scenes calls by name. Two sets of "Class.Operation" strings are gathered,
 * one for what is bound and one for what is reached, and the table of exceptions explains the
 * difference. Three checks follow: a bound operation is reached or listed, a listed entry is still
 * bound and still unreached, and its reason begins with a known kind. The gathering needs a live
 * engine and device, while the checks work on the copied strings after both have been shut down.
 * Names must be spelled the same in the bindings, the timelines and the table, since matching is
 * by text.
 */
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
// timeline reaches by name, each with its reason, which starts with its kind:
// "callback:" (run by the game's own code: a timer, an answer, another
// operation), "older screen:" (belongs to a screen outside the scene chain),
// "debug entry:" (a tester's way in), "query:" (a value the game's code and
// scripts read, which changes nothing a button would), or "platform class:"
// for a whole platform class ("Class.*") whose operations the game's code
// drives. Keep it in this one table; an operation that a button starts to
// reach must leave it.
// clang-format off
const std::map<std::string, std::string> kNotReachedByTheScenes = {
    {"AdManager.BroadcastAdResult", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.CanShowAppOpenAd", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.CollapsibleBannerAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.DestroyBannerAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.DisplayBannerAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.DisplayInterstitialAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.DisplayRewardedAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.DisplayRewardedInterstitialAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.GenerateAdRequest", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.InstantInterstitialAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.InstantRewardedAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.InstantRewardedInterstitialAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.IsAppOpenAvailable", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.IsBannerAvailable", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.IsInterstitialAvailable", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.IsNativeAvailable", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.IsRewardedAvailable", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.IsRewardedInterstitialAvailable", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.LastRewardedAdIndex", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.LoadAppOpenAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.LoadInterstitialAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.LoadInterstitialAdOneTime", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.LoadNativeAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.LoadRewardedAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.LoadRewardedInterstitialAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.ReloadAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.ResetAppOpenAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.RestrictBackgroundAppOpen", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AdManager.SetBannerAdPosition", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.ShowAppopenAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.ShowNativeAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.StopInterstitialLoading", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.StopReloading", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.StopRewardedLoading", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.ToggleBannerAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdManager.ToggleNativeAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AdMobInitialization.CheckGDPRConsent", "callback: a start-up step of the ad SDK and consent routine"},
    {"AdMobInitialization.Init", "callback: a start-up step of the ad SDK and consent routine"},
    {"AdMobInitialization.OnConsentInfoUpdated", "callback: a start-up step of the ad SDK and consent routine"},
    {"AdMobInitialization.OnInitializedRoutine", "callback: a start-up step of the ad SDK and consent routine"},
    {"AdsLoading.DisplayLoading", "callback: the ad loading overlay, shown and hidden by the ad layer"},
    {"AdsLoading.DisplayWait", "callback: the ad loading overlay, shown and hidden by the ad layer"},
    {"AdsLoading.HideLoading", "callback: the ad loading overlay, shown and hidden by the ad layer"},
    {"AdsLoading.HideWait", "callback: the ad loading overlay, shown and hidden by the ad layer"},
    {"AdsLoading.OnAdNotAvailable", "callback: callback of the ad manager's not-available event"},
    {"AdsManager.AdloadingDisable", "callback: a step of the ads facade's own show calls"},
    {"AdsManager.AdloadingEnable", "callback: a step of the ads facade's own show calls"},
    {"AdsManager.CanShowAppOpen", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AdsManager.CanShow_Ads", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AdsManager.Check_Any_Interstitial_Available", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AdsManager.DelayedCall", "callback: a facade step the placement rules call directly, not by name"},
    {"AdsManager.LoadAppOpen", "callback: a facade step the placement rules call directly, not by name"},
    {"AdsManager.LogEvent", "callback: a facade step the placement rules call directly, not by name"},
    {"AdsManager.RVD_OnlineOffline_Events", "callback: a facade step the placement rules call directly, not by name"},
    {"AdsManager.ShowInterstitial", "callback: a facade step the placement rules call directly, not by name"},
    {"AdsManager.ShowRewarded", "callback: a facade step the placement rules call directly, not by name"},
    {"AdsManager.Show_AppOpen", "callback: a facade step the placement rules call directly, not by name"},
    {"AdsManager.Show_Interstitial", "callback: a facade step the placement rules call directly, not by name"},
    {"AdsManager.Show_Rewarded", "callback: a facade step the placement rules call directly, not by name"},
    {"AdsManager.StartEventTimer", "callback: a step of the ads facade's own show calls"},
    {"AdsManager.ToggleBannerAd", "callback: a facade step the placement rules call directly, not by name"},
    {"AdsManager.WaitForInit", "callback: a facade step the placement rules call directly, not by name"},
    {"AllAdsController.AppOpenAd", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.Check_app_state_change_bool", "callback: callback of going to the background and back"},
    {"AllAdsController.ExcludeLevel", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.HideBanner", "callback: a banner step the placement code and the loading screens run"},
    {"AllAdsController.HideMrecBanner", "callback: a banner step the placement code and the loading screens run"},
    {"AllAdsController.HideMrecBannerImmediate", "callback: a banner step the placement code and the loading screens run"},
    {"AllAdsController.HideNativeAd", "callback: the native-ad step of the panels that carry one, run by their placement call"},
    {"AllAdsController.HomeSettingsAd", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.Home_Interstitial", "callback: a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.InterstitialTime", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.InterstitialTimeControl", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.InterstitialTimerAdStart", "callback: started when a full-screen ad closes"},
    {"AllAdsController.LevelFailAd", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.LevelFailCount", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.LevelFail_Interstitial", "callback: a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.LevelPause_Interstitial", "callback: a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.LevelWinAd", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.LevelWin_Interstitial", "callback: a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.NoInternetCheck", "callback: the connectivity check the controller repeats on its own"},
    {"AllAdsController.OnFullScreenAdClosed", "callback: a placement step the game's code and the ad callbacks call directly, not by name"},
    {"AllAdsController.OnFullScreenAdOpened", "callback: a placement step the game's code and the ad callbacks call directly, not by name"},
    {"AllAdsController.OpenInternet", "callback: a placement step the game's code and the ad callbacks call directly, not by name"},
    {"AllAdsController.PauseAd", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.Revert_app_state_change_bool", "callback: callback of going to the background and back"},
    {"AllAdsController.Sessions", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.SessionsExclude", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.Setting_Interstitial", "callback: a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.ShopBackAd", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.ShopBack_Interstitial", "callback: a named placement: the scenes' buttons reach it through PlacementCall, which calls the live controller directly, not by name"},
    {"AllAdsController.ShowAppOpen", "callback: the app-open placement, run on the way back from the background"},
    {"AllAdsController.ShowBanner", "callback: a banner step the placement code and the loading screens run"},
    {"AllAdsController.ShowInterstitial", "callback: a placement step the game's code and the ad callbacks call directly, not by name"},
    {"AllAdsController.ShowMrecBanner", "callback: a banner step the placement code and the loading screens run"},
    {"AllAdsController.ShowNativeAd", "callback: the native-ad step of the panels that carry one, run by their placement call"},
    {"AllAdsController.ShowRewarded", "callback: a placement step the game's code and the ad callbacks call directly, not by name"},
    {"AllAdsController.SplashAppOpen", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.SplashInterstitial", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AllAdsController.TimeOutCheck", "callback: a placement step the game's code and the ad callbacks call directly, not by name"},
    {"AllAdsController.WaitForAdLoading", "callback: a placement step the game's code and the ad callbacks call directly, not by name"},
    {"AllAdsController.ram", "query: a query the game's code asks directly; scripts read it as a value"},
    {"Animation.*", "platform class: a platform widget; the game's code drives it"},
    {"AppOpenedAd.DestroyAppOpenAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AppOpenedAd.IsAdAvailable", "query: a query the game's code asks directly; scripts read it as a value"},
    {"AppOpenedAd.LoadAppOpenAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AppOpenedAd.LoadAppOpenAdAtIndex", "callback: a load request the ad layer's start-up and reload rules make"},
    {"AppOpenedAd.LoadAppOpenAdAuto", "callback: a load request the ad layer's start-up and reload rules make"},
    {"AppOpenedAd.ShowAppOpenAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"AudioClipPlayer.FastBackward", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.FastForward", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.Pause", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.Play", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.PreventRepeating", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.Repeat", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.SetAudioClips", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.SetFadeIn", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.SetFadeOut", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.SetIndex", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.SetIsFinished", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.SetOnFinish", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.SetPitch", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.SetSource", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.SetSwitchClip", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.SetSwitchTime", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.SetType", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.SetVolume", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.SkipBackward", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.SkipForward", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.UseFadeIn", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.UseFadeOut", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioClipPlayer.UseSwitchTime", "callback: the music player's controls; the scenes' code plays and pauses the music and no shipped screen shows the player's buttons"},
    {"AudioSource.*", "platform class: a platform widget; the game's code drives it"},
    {"Autopilot.crash", "debug entry: drives the vehicle for scripts and the soak"},
    {"Autopilot.drive", "debug entry: drives the vehicle for scripts and the soak"},
    {"Autopilot.stop", "debug entry: drives the vehicle for scripts and the soak"},
    {"BannerAd.CollapsibleBannerAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"BannerAd.LoadBannerAdAuto", "callback: the banner load the start-up and the refresh run directly, not by name"},
    {"BannerAd.DestroyBannerAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"BannerAd.IsAdAvailable", "query: a query the game's code asks directly; scripts read it as a value"},
    {"BannerAd.LoadBannerAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"BannerAd.SetBannerAdPosition", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"BannerAd.ToggleBannerAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"BannerBGManager.UpdateVisibility", "callback: run when the banner state changes"},
    {"Button.*", "platform class: a platform widget; the game's code drives it"},
    {"CmpSplash.CheckGDPRConsent", "callback: a start-up step of the ad SDK and consent routine"},
    {"CmpSplash.LoadLoadingSplash", "callback: a start-up step of the ad SDK and consent routine"},
    {"CmpSplash.Wait", "callback: a start-up step of the ad SDK and consent routine"},
    {"CompleteFail.impopssible_win", "callback: a step of the win sequence, run by the finish trigger and its timers"},
    {"CompleteFail.stageClear", "callback: a step of the win sequence, run by the finish trigger and its timers"},
    {"CompleteFail.stageUnclear", "callback: called by the revive decline (GamePlayManager.no_thanks_on_revive)"},
    {"CompleteFail.stop_car", "callback: a step of the win sequence, run by the finish trigger and its timers"},
    {"CompleteFail.wingame", "callback: a step of the win sequence, run by the finish trigger and its timers"},
    {"DebugHandler.OnPointerDown", "callback: pointer callback of the hidden debug switch"},
    {"DebugHandler.OnPointerUp", "callback: pointer callback of the hidden debug switch"},
    {"DebugManager.BeginDebugging", "debug entry opened by the hidden debug switch"},
    {"DelayedOperation.Fire", "callback: its own timer step"},
    {"FirebaseHandler.Connect", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseHandler.LogEvent", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseHandler.SetScreen", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.GetBool", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.GetBools", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.GetDouble", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.GetDoubles", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.GetLong", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.GetLongs", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.GetString", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.GetStrings", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.LogEvent", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.SetScreen", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.TryGetBool", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.TryGetBools", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.TryGetDouble", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.TryGetDoubles", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.TryGetLong", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.TryGetLongs", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.TryGetString", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseManager.TryGetStrings", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLoggerSubScreen.LogEvent_ButtonClickWithScreenName", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLoggerSubScreen.LogEvent_uneaque", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLoggerSubScreen.offline_click", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLoggerSubScreen.offline_event", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLoggerSubScreen.online_click", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLoggerSubScreen.online_event", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLogger_forpopups.LogEvent_ButtonClickWithScreenName", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLogger_forpopups.offline_event", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FirebaseScreenViewLogger_forpopups.online_event", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_general_events.LogEvent_ButtonClick", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_general_events.LogEvent_Coins_ButtonClick", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_general_events.offline_event", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_general_events.online_event", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_general_events.unique_event", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_general_events.unique_online_click_counter", "callback: a step of the loggers' unique-click window"},
    {"Firebase_spin_lottery_general_events.LogEvent_ButtonClickWithScreenName", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_spin_lottery_general_events.offline_click", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_spin_lottery_general_events.offline_event", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_spin_lottery_general_events.online_click", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_spin_lottery_general_events.online_event", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"Firebase_spin_lottery_general_events.spin_unique_online_click_counter", "callback: a step of the loggers' unique-click window"},
    {"Firebase_spin_lottery_general_events.unique_event", "callback: a logging step the panels' logger wiring and the game's code call directly, not by name"},
    {"FollowCamera.*", "platform class: a platform widget; the game's code drives it"},
    {"GameLoader.AnimateLoading", "callback: a step of the loader's own routine and its privacy notice link"},
    {"GameLoader.OpenURL", "callback: a step of the privacy notice's link (PrivacyPolicy) and the loader's own routine"},
    {"GameLoader.ReloadScene", "callback: runs the loading routine again; the start-up loading never fails, so its screen shows no retry"},
    {"GameLoader.ShowLoading", "callback: run when the loader is created and by AcceptPrivacy"},
    {"GamePlayManager.LevelComplete", "callback: called by the win and fail sequences"},
    {"GamePlayManager.Next", "callback: called by the result flow (next, skip, lent vehicle, trial win)"},
    {"GamePlayManager.ShowCameraFlash", "callback: the checkpoint reaction"},
    {"GamePlayManager.after_double_coins", "callback: a timer step of the level"},
    {"GamePlayManager.after_revive", "callback: a timer step of the level"},
    {"GamePlayManager.after_skip_level", "callback: a timer step of the level"},
    {"GamePlayManager.after_xmulti", "callback: a timer step of the level"},
    {"GamePlayManager.cars_popup", "callback: opened by the result flow"},
    {"GamePlayManager.gift_box_timer", "callback: a timer step of the level"},
    {"GamePlayManager.hide_camera_flash", "callback: a timer step of the level"},
    {"GamePlayManager.hide_coins_aded", "callback: a timer step of the level"},
    {"GamePlayManager.levelFailed", "callback: called by the win and fail sequences"},
    {"GamePlayManager.move_needle", "callback: a timer step of the level"},
    {"GamePlayManager.open_xmulti", "callback: opened by the result flow"},
    {"GamePlayManager.release_button_touch", "callback: a timer step of the level"},
    {"GamePlayManager.respawn_finished", "callback: a timer step of the level"},
    {"GamePlayManager.respawn_vehicle", "callback: a timer step of the level"},
    {"GamePlayManager.set_rendom_vehicle_for_level_win", "callback: run when the vehicle offer opens"},
    {"GamePlayManager.show_gift_box", "callback: a timer step of the level"},
    {"GamePlayManager.show_loadingfor_ads", "callback: run by the result flow's leaving steps"},
    {"GamePlayManager.show_nothanks_offer", "callback: a timer step of the level"},
    {"GamePlayManager.show_nothanks_xmulti", "callback: a timer step of the level"},
    {"GamePlayManager.show_result_buttons", "callback: a timer step of the level"},
    {"GamePlayManager.unfreeze_vehicle", "callback: a timer step of the level"},
    {"InterstitialRewardedAd.LoadRewardedInterstitialAdAtIndex", "callback: a load request the ad layer's start-up and reload rules make"},
    {"InterstitiallAd.DestroyInterstitialAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"InterstitiallAd.InstantInterstitial", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"InterstitiallAd.IsAdAvailable", "query: a query the game's code asks directly; scripts read it as a value"},
    {"InterstitiallAd.LoadInterstitialAdAtIndex", "callback: a load request the ad layer's start-up and reload rules make"},
    {"InterstitiallAd.LoadInterstititalAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"InterstitiallAd.LoadInterstititalAdOneTime", "callback: a load request the ad layer's start-up and reload rules make"},
    {"InterstitiallAd.ResetInterstitialAdRetries", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"InterstitiallAd.ShowInterstitialAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"LevelSelection.Locked", "older screen: a selection screen outside the scene chain"},
    {"LevelSelection.unlockLevel", "older screen: a selection screen outside the scene chain"},
    {"LoadMenu.Accept_policy", "older screen: the start-up privacy notice of its own, which never shows; the loader's notice is the only one"},
    {"LoadMenu.cross", "older screen: the start-up privacy notice of its own, which never shows; the loader's notice is the only one"},
    {"Loading_for_ads.Step", "callback: a step of the loading bar's own timers"},
    {"Loading_for_ads.hide_ads", "callback: a step of the loading bar's own timers"},
    {"Loading_for_ads.hide_loading", "callback: a step of the loading bar's own timers"},
    {"MainMenu.BtnClickSound", "callback: the click sound the menu's own operations play"},
    {"MainMenu.LevelTrialReward", "callback: what a video pays: its reward callback and the deferred grant run it"},
    {"MainMenu.SoundOff", "callback: run by the menu's sound switch"},
    {"MainMenu.SoundOn", "callback: run by the menu's sound switch"},
    {"MainMenu.give_cash", "callback: what a video pays: its reward callback and the deferred grant run it"},
    {"MainMenu.moveToGamePlay", "callback: run by store_race"},
    {"MainMenu.show_ads", "callback: run by the menu's navigation operations"},
    {"MainMenu.show_loadingfor_ads", "callback: run by the menu's navigation operations"},
    {"MainMenu.unlock_this_level", "callback: the level's number comes from the chosen level: the locked popup's button runs unlock_selected_level"},
    {"ModeSelection.Locked", "older screen: a selection screen outside the scene chain"},
    {"ModeSelection.levelSelected", "older screen: a selection screen outside the scene chain"},
    {"ModeSelection.moveToGamePlay", "older screen: a selection screen outside the scene chain"},
    {"ModeSelection.unlockLevel", "older screen: a selection screen outside the scene chain"},
    {"ModeSelection.watchRewardVideo", "older screen: a selection screen outside the scene chain"},
    {"NativeAd.DestroyNativeAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"NativeAd.IsAdAvailable", "query: a query the game's code asks directly; scripts read it as a value"},
    {"NativeAd.LoadNativeAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"NativeAd.LoadNativeAdAtIndex", "callback: a load request the ad layer's start-up and reload rules make"},
    {"NativeAd.LoadNativeAdAuto", "callback: a load request the ad layer's start-up and reload rules make"},
    {"NativeAd.ShowNativeAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"NativeAd.ToggleNativeAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"OnHit.onHit", "callback: a trigger reaction"},
    {"PanelFader.StartFadeOut", "callback: its own timer step after the panel shows"},
    {"ParticleEffect.*", "platform class: a platform widget; the game's code drives it"},
    {"RewardeddAd.DestroyRewardedAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"RewardeddAd.InstantRewarded", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"RewardeddAd.IsAdAvailable", "query: a query the game's code asks directly; scripts read it as a value"},
    {"RewardeddAd.LoadRewardedAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"RewardeddAd.LoadRewardedAdAtIndex", "callback: a load request the ad layer's start-up and reload rules make"},
    {"RewardeddAd.ShowRewardedAd", "callback: an ad request the facade and the format wrappers make directly, not by name"},
    {"ScrollSnap.*", "platform class: a platform widget; the game's code drives it"},
    {"SlideSpinManager.callback_", "callback: a step of the prize strip's spin and its timers"},
    {"SlideSpinManager.runthiscode", "callback: a step of the prize strip's spin and its timers"},
    {"SlideSpinManager.showDialog", "callback: a step of the prize strip's spin and its timers"},
    {"SlideSpinManager.startRandomSpining", "callback: a step of the prize strip's spin and its timers"},
    {"Tween.*", "platform class: a platform widget; the game's code drives it"},
    {"VehicleSelection.Back", "older screen: the garage screen that loaded the menu on its own BACK; the shipped screen lives in the menu scene and its BACK runs the menu's stor_back, with no loading screen to show"},
    {"VehicleSelection.IsEnoughCash", "callback: a step of Buy, which the buy button runs; scripts read it as a value"},
    {"VehicleSelection.TrialVideoReward", "callback: what a video pays: its reward callback and the deferred grant run it"},
    {"VehicleSelection.UnlockVideoReward", "callback: what a video pays: its reward callback and the deferred grant run it"},
    {"VehicleSelection.backPressed", "older screen: the garage screen that loaded the menu on its own BACK; the shipped screen lives in the menu scene and its BACK runs the menu's stor_back, with no loading screen to show"},
    {"VehicleUiController.*", "platform class: a platform widget; the game's code drives it"},
    {"WheelManager.SpinResult", "callback: a step of the prize wheel's spin and its timers"},
    {"WheelManager.UpdateText", "callback: a step of the prize wheel's spin and its timers"},
    {"WheelManager.callback", "callback: a step of the prize wheel's spin and its timers"},
    {"WheelManager.show_popup", "callback: a step of the prize wheel's spin and its timers"},
    {"XmultiScript.after_xmulti", "callback: a timer step of the bonus multiplier"},
    {"XmultiScript.hide_xmult_popup", "callback: a timer step of the bonus multiplier"},
    {"XmultiScript.showvideo", "callback: a timer step of the bonus multiplier"},
    {"XmultiScript.sweep_down", "callback: a timer step of the bonus multiplier"},
    {"XmultiScript.sweep_up", "callback: a timer step of the bonus multiplier"},
    {"_CrossManage.button_Status", "callback: run when the cross-promotion panel opens"},
    {"loading.Step", "callback: a step of the loading bar's own timers"},
    {"lottery.Draw", "callback: a step of the draw: the video's reward callback and the bar's timers"},
    {"lottery.add_lottery_reward", "callback: a step of the draw: the video's reward callback and the bar's timers"},
    {"lottery.after_lottery", "callback: a step of the draw: the video's reward callback and the bar's timers"},
    {"lottery.loadingnum_increament", "callback: a step of the draw: the video's reward callback and the bar's timers"},
    {"lottery.show_popup", "callback: a step of the draw: the video's reward callback and the bar's timers"},
};
// clang-format on

bool Listed(const std::string& op) {
  // Looks for the exact name first and then for an entry covering the whole class. "Tween.Play" is
  // cut at its first dot to "Tween" and looked up as "Tween.*", which is in the table, so each
  // operation of that class passes. "AdManager.Foo" would be looked up as "AdManager.*", which is
  // not there, so a new operation of that class needs an entry of its own. A name without a dot is
  // kept whole before ".*" is added.
  return kNotReachedByTheScenes.contains(op) || kNotReachedByTheScenes.contains(op.substr(0, op.find('.')) + ".*");
}

// Fails in both directions: a new operation that nothing calls has to be wired or listed, and an
// entry that has become reachable has to go. Take "lottery.Draw": it must be bound by a component
// in some scene, no button or timeline may name it, and its reason starts with "callback: ", so it
// satisfies all three checks. A class that sits in no scene contributes nothing to the bound set,
// so its operations are not demanded here, and an entry for it would count as stale.
TEST(ReachableOperationsTest, EveryBoundOperationOfTheShippedScenesIsReachedOrListedWithItsReason) {
  // Declared outside the engine's block so that it outlives the engine, which may still use the
  // device while it is being destroyed.
  HostDevice device;
  // Must come before the engine is created, because scenes and components reach the device through
  // this installed pointer rather than through an argument.
  Device::Install(&device);
  // Both sets live outside the block because the checks run after the engine is gone, and they
  // hold copies of the names, not pointers into binding tables. Being sets, they count an
  // operation once even when fifty objects or several scenes carry its component, and they keep
  // the names sorted, so a failure message lists them in a stable order.
  std::set<std::string> bound;
  std::set<std::string> reached;
  {
    // One engine serves the whole catalog, so the calls it records add up over all scenes. An
    // operation bound in one scene and called from another therefore still counts as reached.
    Engine engine;
    // Recording has to be on before the first scene is loaded. Buttons and events are wired while
    // a scene is being built, and a name bound before this line would not be in the record, which
    // would make its operation look unreached.
    engine.RecordBoundCalls(true);
    RegisterGameScenes(engine.catalog());
    // Follows the catalog instead of a fixed list, so a scene registered later is covered without
    // touching this test. Adding one can make the test fail simply because its components bind
    // operations that have no caller or entry yet.
    for (const std::string& scene : engine.catalog().Names()) {
      engine.LoadScene(scene);
      // A single frame gives components the chance to start and do the wiring they leave until
      // then. It is not meant to play the scene: timers with a longer delay don't run out here,
      // which is why timelines are read from their fields below.
      engine.Frame();
      // Content built on demand (a menu's level buttons, a gameplay scene's
      // tracks) is part of what the scene can reach once shown.
      for (size_t i = 0; i < engine.Objects().size(); ++i) engine.Objects()[i]->BuildContent();
      // A plain range loop is enough here, since this walk reads the objects and creates none.
      for (const auto& object : engine.Objects()) {
        // Empty slots are passed over, and so are objects waiting to be destroyed. Those may be
        // left from the scene before or removed by the first frame, and what they bind or call is
        // no longer part of the scene being examined.
        if (!object || object->IsPendingDestroy()) continue;
        for (const auto& component : object->Components()) {
          // A component slot may be empty, and a component may have no binding table at all, in
          // which case it offers nothing by name. Both cases end up as a null table and are
          // skipped by the next line.
          const ClassBindings* table = component ? component->GetBindings() : nullptr;
          if (!table) continue;
          // Takes in all operations of the class, whether or not this particular object uses them.
          // A component added to a scene for one operation thus makes the whole class answerable,
          // and the rest must be reached or listed. The key joins class and operation with a dot,
          // the form the table uses and Listed cuts apart.
          for (const ClassBindings::Operation& op : table->Operations())
            bound.insert(table->ClassName() + "." + op.name);
          // A timeline keeps the name of its operation as data and calls it once its delay has
          // passed. The test does not wait for that, so the name is taken from the component
          // itself and counted as reached while the timeline is merely set up. Without this step,
          // operations run solely by a longer timeline would be reported as unreached.
          if (const auto* timeline = dynamic_cast<const DelayedOperation*>(component.get())) {
            // A timeline whose target is gone can't call anything, so it adds no name.
            if (const Component* target = timeline->target.Get()) {
              // Uses the type name of the target, whereas the bound set uses the class name from
              // the binding table. The two must be equal for a class, or the operation would stay
              // unreached although a timeline points at it. No check is made here that the
              // operation exists on the target; a misspelt name simply matches nothing and leaves
              // the intended operation unreached.
              reached.insert(std::string(target->TypeName()) + "." + timeline->operation);
            }
          }
        }
      }
    }
    // Read once after the last scene, because the engine keeps one record for them all, but still
    // inside the block, because the record belongs to the engine. Names already added from
    // timelines merge without duplicates.
    reached.insert(engine.BoundCallsMade().begin(), engine.BoundCallsMade().end());
  }
  // Runs after the engine has been destroyed at the end of the block and before the local device
  // goes out of scope. In any other order the engine could shut down without a device, or later
  // tests could find a pointer to one that no longer exists.
  Device::Install(nullptr);

  // Offenders are collected into one text instead of failing at the first, so a single run shows
  // the full list. An empty text means the check passed.
  std::string unreached;
  for (const std::string& op : bound) {
    // Being reached is enough by itself, and so is being listed. An operation that is both passes
    // here and is caught by the stale check further down, so the two conditions are kept apart.
    // Each name goes on a line of its own, in alphabetical order from the set.
    if (!reached.contains(op) && !Listed(op)) unreached += "\n  " + op;
  }
  // An expectation rather than an assertion, so the checks on the table still run and report when
  // this one fails. The message offers two ways out: give the operation a caller in the scene, or
  // record why it has none. Listing is for operations that code, timers or testers run; using it
  // for a button that was never wired would hide the very thing this test looks for.
  EXPECT_TRUE(unreached.empty()) << "no button, event or scene timeline reaches these bound operations; wire each "
                                    "where the game places it, or add it to kNotReachedByTheScenes with its reason:"
                                 << unreached;
  // Gathers table entries that no longer describe the scenes, so that the table can't keep
  // excusing operations after their reason has lapsed.
  std::string stale;
  for (const auto& [op, reason] : kNotReachedByTheScenes) {
    // An entry ending in ".*" speaks for a class and is judged differently from one naming a
    // single operation, both for being bound and for being reached.
    const bool wholeClass = op.ends_with(".*");
    // Dropping the last character turns "Tween.*" into "Tween.". The dot stays on purpose: it
    // keeps a class whose name merely begins with "Tween" from matching. For an entry naming one
    // operation the result is a name short of its last letter, which is harmless because the
    // prefix is used for whole classes alone.
    const std::string prefix = op.substr(0, op.size() - 1);
    const auto ofClass = [&](const std::string& name) { return name.starts_with(prefix); };
    // A class entry needs at least one bound operation of that class; an ordinary entry needs its
    // exact name in the set. Once a class leaves all scenes, or an operation is renamed, the entry
    // shows up as stale. This also applies to the "older screen" entries: their components must
    // still be bound in some loaded scene for the entries to stay.
    const bool isBound = wholeClass ? std::any_of(bound.begin(), bound.end(), ofClass) : bound.contains(op);
    // An ordinary entry is stale when it is unbound or when something now reaches it. If a button
    // were wired to "lottery.Draw", that entry would have to go. A class entry is stale only when
    // nothing of the class is bound: a scene may well call one operation of "Button.*" by name
    // while code drives the others, so being reached does not count against it.
    if (!isBound || (!wholeClass && reached.contains(op))) stale += "\n  " + op;
  }
  // The third list is about the wording of the table, not about the scenes, and depends on nothing
  // gathered above.
  std::string unkinded;
  for (const auto& [op, reason] : kNotReachedByTheScenes) {
    const bool wholeClass = op.ends_with(".*");
    // The conditional binds more loosely than the "or" operators, so all four ordinary kinds
    // belong to its second branch. A class entry must say "platform class: " and can't borrow
    // another kind, and an entry for one operation can't use that one. "debug entry" is matched
    // without a colon because the reason for "DebugManager.BeginDebugging" goes straight on with
    // "opened by"; the other kinds need the colon and the space after it. A new kind has to be
    // added here as well as to the description above the table.
    const bool kinded = wholeClass ? reason.starts_with("platform class: ")
                                   : reason.starts_with("callback: ") || reason.starts_with("older screen: ") ||
                                         reason.starts_with("debug entry") || reason.starts_with("query: ");
    // The reason is printed with the name, so a misspelt kind can be seen in the failure itself.
    if (!kinded) unkinded += "\n  " + op + ": " + reason;
  }
  // Reported ahead of the stale entries and independently of them; one entry can appear in both
  // lists, for instance when it is unbound and its reason also starts with an unknown word.
  EXPECT_TRUE(unkinded.empty()) << "each reason starts with its kind (callback, older screen, debug entry, query; "
                                   "platform class for a whole class):"
                                << unkinded;
  // The message covers both causes together. Whether an entry was reached or became unbound can be
  // told by searching for the operation: if a component in a scene still binds it, then a button,
  // event or timeline now names it. Taking out an entry whose operation was merely renamed brings
  // the new name up in the first check, where it needs its own entry or a caller.
  EXPECT_TRUE(stale.empty()) << "these entries of kNotReachedByTheScenes are reached now or no longer bound; "
                                "take them out:"
                             << stale;
}

}  // namespace
}  // namespace stunt
