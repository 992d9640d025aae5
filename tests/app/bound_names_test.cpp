/*
 * Compares a hand-written table of names with the binding tables that the component classes expose
 * at run time. For each row the test builds the class through a factory on a switched-off object,
 * fetches its bindings, steps down into a record's bindings if the row asks for it, and looks up
 * each name. Names not found are gathered and reported together per row, except those in a short
 * list of operations that are knowingly left unbound. The names are strings, so a renamed C++
 * member still compiles and this comparison is what notices a changed binding. A new class needs
 * both a table row and a factory entry under the same name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ad_policy/ads_manager.h"
#include "ad_policy/all_ads_controller.h"
#include "ads/ad_manager.h"
#include "ads/ad_mob_initialization.h"
#include "ads/ads_loading.h"
#include "ads/app_opened_ad.h"
#include "ads/banner_ad.h"
#include "ads/cmp_splash.h"
#include "ads/connection_detector.h"
#include "ads/interstitial_rewarded_ad.h"
#include "ads/interstitiall_ad.h"
#include "ads/native_ad.h"
#include "ads/rewardedd_ad.h"
#include "analytics/debug_handler.h"
#include "analytics/debug_manager.h"
#include "analytics/firebase_general_events.h"
#include "analytics/firebase_handler.h"
#include "analytics/firebase_manager.h"
#include "analytics/firebase_screen_view_logger_forpopups.h"
#include "analytics/firebase_screen_view_logger_sub_screen.h"
#include "analytics/firebase_spin_lottery_general_events.h"
#include "analytics/solar_engine_manager.h"
#include "game/checkpoint.h"
#include "game/complete_fail.h"
#include "game/game_loader.h"
#include "game/game_play_manager.h"
#include "game/load_menu.h"
#include "game/loading_for_ads.h"
#include "game/new_finish_f.h"
#include "game/nos_holder.h"
#include "game/on_hit.h"
#include "game/splash.h"
#include "media/audio_clip_player.h"
#include "media/audio_source_player.h"
#include "media/video_clip_player.h"
#include "media/video_source_player.h"
#include "menus/cross_manage.h"
#include "menus/disable_select_button.h"
#include "menus/edge_plane_control.h"
#include "menus/main_menu.h"
#include "menus/panel_fader.h"
#include "menus/render_pipeline_settings.h"
#include "menus/share_app_link.h"
#include "menus/vehicle_selection.h"
#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "rewards/countdown_time.h"
#include "rewards/lottery.h"
#include "rewards/slide_spin_manager.h"
#include "rewards/timer_gift.h"
#include "rewards/wheel_manager.h"
#include "rewards/xmulti_script.h"

namespace stunt {
namespace {

// Every field and operation the game's classes offer to scene data, buttons and
// scenario scripts, by its exact name. A rename or a binding left out fails
// here, naming the class and what is missing. Records (ad units, a vehicle's
// figures, an ad format's events) are listed under the field that holds them.
struct Expected {
  // Serves two purposes: it is the key for finding the factory in the test, and it must equal the
  // name the bindings report for themselves. It therefore has to match exactly, including odd
  // spellings, underscores and a lower-case first letter as in "lottery".
  const char* className;
  // When set, the names are looked up one level down. For {"VehicleSelection", "vehicleInfo_List"}
  // the test finds that field on the class, takes the record bindings attached to it and searches
  // "grip" there, not among the class's own fields.
  const char* recordField;  // null: the names are the class's own
  // For a class row a name may be either a field or an operation, and the row does not say which.
  // For a record row it has to be a field. The order of names has no effect on the result, apart
  // from the order in which missing ones are printed.
  std::vector<const char*> names;
};

// Built once, on the first call, and returned by reference, so the rows stay valid for the whole
// run. A class may have several rows: its own names under a null record field, and one further row
// for each record it holds. The spellings are data and must equal the bound strings character for
// character; correcting one here without changing the binding makes the test fail.
const std::vector<Expected>& ExpectedNames() {
  // clang-format off
  static const std::vector<Expected> table = {
      {"GameLoader", nullptr, {
         "sceneName", "LoadingPanel", "PrivacyPolicyPanel", "fill", "percent", "loadingFillIcon",
         "loadingTime", "waitForAdLoading", "ShowLoading", "AcceptPrivacy", "PrivacyPolicy", "OpenURL",
         "ReloadScene", "AnimateLoading"}},
      {"LoadMenu", nullptr, {
         "Accept_policy", "cross"}},
      {"Splash", nullptr, {
         "loadnext"}},
      {"Loading_for_ads", nullptr, {
         "hide_loading", "hide_ads"}},
      {"GamePlayManager", nullptr, {
         "_levels", "_cars", "_cut_scenes_cars", "_positionInEachLevel", "_cameraPosition", "_camera",
         "activeTheFinishObjectCode", "allTimerCount", "camerasCount", "counterPanelStart", "allcharsStart",
         "particlestartcarpos", "blank_screen", "skipbuttonf", "gameplay", "rightbuttoncontrol", "levelNum",
         "levelPausePanel", "setting_panel", "loadingPanel", "LoadingPanel_ADs", "volumeGlow", "musicglow",
         "controls", "master_volume", "music_volume", "audioGPf", "mediaPlayer", "nosParticle",
         "cameraFlash", "respawnButton", "respawn_counter", "skip_level_button", "offers_cars",
         "offers_cars1", "give_car", "Gift_box", "CarSpawn_Event", "GamePlayButton_SpawnEvent", "Pause",
         "Resume", "setting_control", "hide_controls", "SetMobileController", "VolumeOn", "VolumeOf",
         "MusicOn", "MusicOff", "NosDown", "NosUp", "respawnCar", "skipCounterScene", "Restart", "mainMenu",
         "Next", "next_onbutton_new", "show_loadingfor_ads", "VehicleSpawn", "GamePlaySpawn_Button",
         "ShowCameraFlash", "set_rendom_vehicle_for_level_win", "gift_box_timer", "earning",
         "current_earning", "total_earning", "ads_panel", "double_rewared_popup", "xmulty_popup",
         "X_slider", "X_values", "multy_text", "multy_text1", "X_multy", "rewarded_cash",
         "nothanks_on_xmulti", "xmult_rewarded_popup", "popup_car_offers", "left_btn", "right_btn",
         "car_no", "nothanks_on_offer", "LevelCompletePanel", "win_btns", "loose_btns", "levelFailPanel",
         "revive_panel", "revived_popup", "level_skipped_popup", "coins_aded", "LevelComplete",
         "levelFailed", "double_coins_videonew", "double_reward", "close_ads_panel", "x_multi_video",
         "cancel_xmulti_invokes", "close_xmulti", "get_rewarded_car", "leftbtn", "Rightbtn", "close_popup",
         "cars_popup", "revive_panel_video_button", "no_thanks_on_revive", "skip_this_level",
         "watchRewardVideo", "reward_double", "skip_level", "free_car"}},
      {"NosHolder", nullptr, {
         "value", "maxVelocity", "CameraFovSpeed", "minFOV", "MaxFOV", "AfterBurner", "IsNosRun", "mainCam"}},
      {"CompleteFail", nullptr, {
         "career", "campos1", "campos2", "win_cam", "camFlashEffectf", "DoTweenIDs"}},
      {"Checkpoint", nullptr, {
         "isCheckpointCollected"}},
      {"NewFinishF", nullptr, {
         "camf", "carposf", "allcharsanim", "fireworks"}},
      {"OnHit", nullptr, {
         "ragdoll"}},
      {"MainMenu", nullptr, {
         "addreward", "unlock_level", "menu", "store_assets", "store_camera", "store", "modePannel",
         "DayNight_Panel", "levels", "settingsPanel", "exitPanel", "watchVideoPanel", "spin_panel",
         "lottery_panel", "dailyRewardPanel", "rewarded_popup", "vehicle_try_popup", "level_try_popup",
         "loading", "Loading_ForADs", "earnings", "btnClick", "soundAudioSource", "musicAudioSource",
         "soundsGlow", "musicglow", "volumeGlow", "master_volume", "music_volume", "controls", "instance",
         "DayNight_", "Play", "SettingPanelShow", "closeSettingPanel", "exit", "No", "Yes", "stor_back",
         "store_race", "moveToGamePlay", "open_spin_panel", "close_spin_panel", "open_lottery_panel",
         "close_lottery_panel", "open_daily_reward", "showWatchVideoPanel", "show_loadingfor_ads",
         "show_ads", "watchRewardVideo", "five_k_watchRewardVideo", "give_cash", "Fivekad",
         "update_earnings", "SetSound", "SoundOn", "SoundOff", "MusicOn", "MusicOff", "VolumeOn",
         "VolumeOf", "SetMobileController", "rateUs", "moreApps", "privacy_policy", "taxi_link",
         "parking_link", "shooting_link", "speed_link", "drift_link", "BtnClickSound", "mode1", "mode2",
         "playbtnmodes", "DayNightPanel_Highlighter", "DayNightPanel_PlayButton", "Mega_levels",
         "Impossible_levels", "Mega_levels_set", "Impossible_levels_set", "Mega_left_errow",
         "Mega_right_errow", "Imp_left_errow", "Imp_right_errow", "set_no", "Imp_set_no", "PlayButton",
         "level_isLocked_popup", "level_isLocked_popup_impossible", "_HighlighterLevelSelection",
         "selectMode", "ModeSelection_PlayButton", "mode_back", "DayNight_ModeSelect", "select_mode",
         "DayNight_Back", "levelSelected", "LevelSelected_PlayButton", "close_levels_popups", "levels_back",
         "left_mega", "right_mega", "left_Impossible", "right_Impossible", "unlock_this_level",
         "hide_animation_levels"}},
      {"VehicleSelection", nullptr, {
         "for_car_unlock", "vehicleList", "vehicleimages", "prices", "vehicleInfo_List", "speed",
         "acceleration", "handling", "grip", "speedPercantage", "accelPercantage", "handlingPercantage",
         "gripPercantage", "vehicle_name", "priceText", "totalEarningTxt", "watch_videos_For_this_car",
         "leftButton", "rightButton", "playButton", "buybutton", "lockSprite", "carSpecParent",
         "insuficientCash", "watchVideoPanel", "loadingPanel", "soundAudioSource", "musicAudioSource",
         "LeftFun", "RightFun", "Buy", "Play", "watch_video_for_unlock_car", "watch_video_for_try_car",
         "IsEnoughCash", "inSufficientCashCancel", "showWatchVideoPanel", "closeWatchVideoPanel", "Back",
         "backPressed"}},
      {"PanelFader", nullptr, {
         "panelCanvasGroup", "fadeDuration", "isFading", "StartFadeIn", "StartFadeOut"}},
      {"Disable_SelectButton", nullptr, {
         "_SelectButton"}},
      {"_CrossManage", nullptr, {
         "delay", "button_Status"}},
      {"ShareAppLink", nullptr, {
         "subject", "body", "shareText"}},
      {"RenderPipelineSettings", nullptr, {
         "defaultRenderPipelineAsset", "overrideRenderPipelineAsset"}},
      {"EdgePlaneControl", nullptr, {
         "propRunning", "smokeIsOn", "propOff", "propOn", "smoke", "WingFR", "WingFL", "WingBR", "WingBL",
         "tail", "plane"}},
      {"WheelManager", nullptr, {
         "wheel", "money", "coins_txt", "win", "winT", "spin", "totalcashStr", "_Spinner", "arrow", "hands",
         "close", "all_items", "all_items1", "Itam_value", "Spin", "callback", "UpdateText", "show_popup",
         "OkWin"}},
      {"SlideSpinManager", nullptr, {
         "tempNo", "scrollbuttons", "items_images", "reward_dialog", "hand", "arrow", "coinstext",
         "SlideSpincoins", "totalcashStr", "start", "close", "startSpin", "callback_", "startRandomSpining",
         "runthiscode", "showDialog", "closeDialog"}},
      {"TimerGift", nullptr, {
         "minutes", "seconds", "time", "_Time", "mint", "sec", "isGameStarted"}},
      {"CountdownTime", nullptr, {
         "instance", "totalTime", "currentTime", "timer_start", "isFailPanel", "isWinPanel", "disableTimer"}},
      {"XmultiScript", nullptr, {
         "xmult_rewarded_popup", "xmulty_panel", "X_values", "X_slider", "X_multy", "rewarded_cash",
         "x_value", "level_reward", "multy_text", "multy_text1", "Total_Cash", "show_xmulti_panel",
         "x_multi_video", "showvideo", "close_xmulti"}},
      {"lottery", nullptr, {
         "lottery_video", "after_lottery", "loadingnum_increament", "add_lottery_reward", "show_popup",
         "hide_lottery_popup", "Lottery_rewarded_popup", "arrow", "claimbtn", "hand", "lottery_Items",
         "lottery_Items1", "Lottery_slider", "speed_slider", "lottery_reward", "slider_decrement",
         "rewarded_cash", "rewarded_item", "lottery_text"}},
      {"AdManager", nullptr, {
         "CanShowAd", "_loadRequestsDelay", "_onAdNotAvailable", "_onInstantAdLoading",
         "_onInstantAdFinished", "_adMobInit", "_bannerAd", "_nativeAd", "_interstitiallAd", "_rewardeddAd",
         "_interstitialRewardedAd", "_appOpenedAd", "_adRequestWait", "_useCmpScene", "Main",
         "RewardedAdActive", "InterstitialAdActive", "RewardedInterstitialAdActive", "AppOpenAdActive",
         "_initialized", "BannerAdEvents", "InterstitialAdEvents", "RewardedAdEvents",
         "RewardedInterstitialAdEvents", "AppOpenAdEvents", "_waitForInitialization", "_waitForGDPR",
         "_adLoadRequests", "LastRewardedAdIndex", "RestrictBackgroundAppOpen", "IsInterstitialAvailable",
         "IsRewardedInterstitialAvailable", "IsRewardedAvailable", "IsAppOpenAvailable",
         "IsBannerAvailable", "IsNativeAvailable", "DisplayBannerAd", "CollapsibleBannerAd",
         "ToggleBannerAd", "SetBannerAdPosition", "DestroyBannerAd", "LoadNativeAd", "ShowNativeAd",
         "ToggleNativeAd", "LoadInterstitialAd", "LoadInterstitialAdOneTime", "InstantInterstitialAd",
         "DisplayInterstitialAd", "StopInterstitialLoading", "LoadRewardedInterstitialAd",
         "InstantRewardedInterstitialAd", "DisplayRewardedInterstitialAd", "LoadRewardedAd",
         "InstantRewardedAd", "DisplayRewardedAd", "StopRewardedLoading", "LoadAppOpenAd", "ShowAppopenAd",
         "CanShowAppOpenAd", "BroadcastAdResult", "GenerateAdRequest", "ReloadAd", "StopReloading",
         "ResetAppOpenAd"}},
      {"InterstitiallAd", nullptr, {
         "TEST_AD_ID", "_interstitialAdUnits", "_adIDIndex", "_lastAdIndex", "_adRequestsSent",
         "_adReloadRoutine", "_onAdRequested", "_onLoadSuccess", "_onLoadFail", "LoadInterstititalAd",
         "LoadInterstititalAdOneTime", "LoadInterstitialAdAuto", "LoadInterstitialAdAtIndex",
         "ShowInterstitialAd", "InstantInterstitial", "IsAdAvailable", "DestroyInterstitialAd",
         "ResetInterstitialAdRetries"}},
      {"RewardeddAd", nullptr, {
         "LoadRewardedAd", "LoadRewardedAdAuto", "LoadRewardedAdAtIndex", "ShowRewardedAd",
         "InstantRewarded", "IsAdAvailable", "DestroyRewardedAd"}},
      {"AppOpenedAd", nullptr, {
         "TEST_AD_ID", "_appOpenAdUnits", "_adIDIndex", "_lastAdIndex", "_adRequestsSent",
         "_adReloadRoutine", "RestrictBackgroundAppOpen", "LoadAppOpenAd", "LoadAppOpenAdAuto",
         "LoadAppOpenAdAtIndex", "ShowAppOpenAd", "IsAdAvailable", "DestroyAppOpenAd"}},
      {"BannerAd", nullptr, {
         "LoadBannerAd", "CollapsibleBannerAd", "LoadBannerAdAuto", "LoadBannerAdAtIndex",
         "LoadCollapsibleBannerAd", "ToggleBannerAd", "SetBannerAdPosition", "IsAdAvailable",
         "DestroyBannerAd"}},
      {"NativeAd", nullptr, {
         "LoadNativeAd", "ShowNativeAd", "LoadNativeAdAuto", "LoadNativeAdAtIndex", "ToggleNativeAd",
         "IsAdAvailable", "DestroyNativeAd"}},
      {"CmpSplash", nullptr, {
         "_gdprConcluded", "_admobInitialized", "sceneLoadStarted", "LoadLoadingSplash", "Wait"}},
      {"AdMobInitialization", nullptr, {
         "_minimumRamRequired", "_onInitializedEvents", "_initializationCallback", "_gdprConcluded",
         "CheckGDPRConsent", "OnConsentInfoUpdated", "Init",
         "OnInitializedRoutine"}},
      {"ConnectionDetector", nullptr, {
         "Main", "_networkCheckDelay", "_currentTime", "_waitForConnection", "_googlePingRequest",
         "Available", "WaitForConnection", "WaitForDisconnection"}},
      {"AdsLoading", nullptr, {
         "_noRewardedDuration", "_noRewarded", "_noInternet", "_wait", "_isDisplayingLoading",
         "_isDisplayingWait", "noInternetRoutine", "DisplayLoading", "HideLoading", "DisplayWait",
         "HideWait", "OnAdNotAvailable", "NotInternetClose", "OpenWifiSettingsScreen"}},
      {"AdsManager", nullptr, {
         "Instance", "Banner_Type", "Appopen_Type", "Interstitial_Type", "RVD_Type", "EventTimer",
         "EventTimerVal", "IsEventTimerDeactive", "adLoading", "adLoadingRoutine", "adLoadingWait",
         "ShowInterstitial", "ShowRewarded", "Show_AppOpen", "Show_Interstitial", "Show_Rewarded",
         "LoadAppOpen", "CheckCanShowAd", "CanShow_Main_Ads", "CanShow_Ads", "IsInterstitialAvailable",
         "Check_Interstitial_Available", "Check_Any_Interstitial_Available", "IsRewardedAvailable",
         "Check_Rewarded_Available", "IsAppOpenAvailable", "CanShowAppOpen", "IsBannerAvailable",
         "ToggleBannerAd", "LogEvent", "AdloadingEnable", "AdloadingDisable", "DelayedCall",
         "RVD_OnlineOffline_Events", "StartEventTimer", "WaitForInit"}},
      {"AllAdsController", nullptr, {
         "interstitialStateBeforeAdCall", "rewardedStateBeforeAdCall", "instance",
         "InterstitialTimerAdShouldShow", "internetOff", "fullScreenAdShowing", "mrecBannerRequested",
         "noInternetPanel", "notInternetCalled", "timerOnStart", "app_state_change_check",
         "InterstialAdRoutine", "timeFinished", "AppOpenAd", "SplashAppOpen", "SplashInterstitial",
         "HomeSettingsAd", "ShopBackAd", "LevelWinAd", "PauseAd", "LevelFailAd", "InterstitialTimeControl",
         "InterstitialTime", "Sessions", "ram", "SessionsExclude", "ExcludeLevel", "LevelFailCount",
         "ShowInterstitial", "ShowRewarded", "ShowBanner", "WaitForAdLoading", "OnFullScreenAdOpened",
         "OnFullScreenAdClosed", "Setting_Interstitial", "Home_Interstitial", "ShopBack_Interstitial",
         "LevelWin_Interstitial", "LevelPause_Interstitial", "LevelFail_Interstitial", "ShowAppOpen",
         "InterstitialTimerAdStart", "HideBanner", "ShowMrecBanner", "HideMrecBanner",
         "HideMrecBannerImmediate", "TimeOutCheck", "OpenInternet", "CheckForConnection", "NoInternetCheck",
         "Check_app_state_change_bool", "Revert_app_state_change_bool"}},
      {"FirebaseManager", nullptr, {
         "Main", "Initialized", "Firebase_Instance_ID", "dataLoaded", "_offlineEvents", "_defaultValues",
         "_remoteConfig", "_app", "LogEvent", "SetScreen", "GetString", "GetBool", "GetLong", "GetDouble",
         "GetStrings", "GetBools", "GetLongs", "GetDoubles", "TryGetString", "TryGetBool", "TryGetLong",
         "TryGetDouble", "TryGetStrings", "TryGetBools", "TryGetLongs", "TryGetDoubles"}},
      {"FirebaseHandler", nullptr, {
         "_connectedObject", "LogEvent", "SetScreen", "Connect"}},
      {"FirebaseScreenViewLoggerSubScreen", nullptr, {
         "online_event", "offline_event", "online_click", "offline_click",
         "LogEvent_ButtonClickWithScreenName", "LogEvent_uneaque"}},
      {"FirebaseScreenViewLogger_forpopups", nullptr, {
         "online_event", "offline_event", "LogEvent_ButtonClickWithScreenName"}},
      {"Firebase_general_events", nullptr, {
         "online_event", "offline_event", "unique_event", "LogEvent_ButtonClick",
         "LogEvent_Coins_ButtonClick", "unique_online_click_counter"}},
      {"Firebase_spin_lottery_general_events", nullptr, {
         "online_event", "offline_event", "online_click", "offline_click", "unique_event",
         "LogEvent_ButtonClickWithScreenName", "spin_unique_online_click_counter"}},
      {"SolarEngineManager", nullptr, {
         "appKey", "trackAdmobAdInterstitialImpression", "trackAdmobAdRewardedImpression",
         "trackAdmobAdRewardedInterImpression", "trackAdmobAdAppOpenImpression",
         "trackAdmobAdBannerImpression"}},
      {"DebugManager", nullptr, {
         "HoldDuration", "_debugConsole", "_behaviour", "IsDebugging", "BeginDebugging"}},
      {"DebugHandler", nullptr, {
         "_debugManager", "_isPressed", "_pressDuration", "OnPointerDown", "OnPointerUp"}},
      {"AudioClipPlayer", nullptr, {
         "source", "skipBackward", "fastBackward", "pause", "fastForward", "skipForward", "repeat",
         "preventRepeating", "type", "audioClips", "volume", "pitch", "useFadeIn", "fadeIn", "useFadeOut",
         "fadeOut", "useSwitchTime", "switchTime", "switchClip", "onFinish", "isFinished", "index",
         "preventRepeatingIndex", "sourceTime", "clipLength", "canPlay", "isPaused", "isSwitching",
         "_isFinished", "switchCounter", "Play", "Pause", "SkipBackward", "SkipForward", "FastBackward",
         "FastForward", "SetIndex", "SetSource", "SetAudioClips", "Repeat", "PreventRepeating", "UseFadeIn",
         "UseFadeOut", "UseSwitchTime", "SetType", "SetVolume", "SetPitch", "SetFadeIn", "SetFadeOut",
         "SetSwitchTime", "SetSwitchClip", "SetOnFinish", "SetIsFinished"}},
      {"AudioSourcePlayer", nullptr, {
         "skipBackward", "fastBackward", "pause", "fastForward", "skipForward", "repeat",
         "preventRepeating", "type", "volume", "pitch", "useFadeIn", "fadeIn", "useFadeOut", "fadeOut",
         "useSwitchTime", "switchTime", "onFinish", "isFinished", "index", "preventRepeatingIndex",
         "sourceTime", "clipLength", "canPlay", "isPaused", "isSwitching", "_isFinished", "switchCounter",
         "Play", "Pause", "SkipBackward", "SkipForward", "FastBackward", "FastForward", "SetIndex",
         "Repeat", "PreventRepeating", "UseFadeIn", "UseFadeOut", "UseSwitchTime", "SetType", "SetVolume",
         "SetPitch", "SetFadeIn", "SetFadeOut", "SetSwitchTime", "SetOnFinish", "SetIsFinished",
         "audioSources", "switchSource", "SetSwitchSource", "SetAudioSources", "canGo"}},
      {"VideoClipPlayer", nullptr, {
         "source", "skipBackward", "fastBackward", "pause", "fastForward", "skipForward", "repeat",
         "preventRepeating", "type", "videoClips", "volume", "speed", "useFadeIn", "fadeIn", "useFadeOut",
         "fadeOut", "useSwitchTime", "switchTime", "switchClip", "onFinish", "isFinished", "index",
         "preventRepeatingIndex", "sourceTime", "clipLength", "canPlay", "isPaused", "isSwitching",
         "_isFinished", "switchCounter", "Play", "Pause", "SkipBackward", "SkipForward", "FastBackward",
         "FastForward", "SetIndex", "SetSource", "SetVideoClips", "Repeat", "PreventRepeating", "UseFadeIn",
         "UseFadeOut", "UseSwitchTime", "SetType", "SetVolume", "SetSpeed", "SetFadeIn", "SetFadeOut",
         "SetSwitchTime", "SetSwitchClip", "SetOnFinish", "SetIsFinished", "_source"}},
      {"VideoSourcePlayer", nullptr, {
         "skipBackward", "fastBackward", "pause", "fastForward", "skipForward", "repeat",
         "preventRepeating", "type", "volume", "speed", "useFadeIn", "fadeIn", "useFadeOut", "fadeOut",
         "useSwitchTime", "switchTime", "onFinish", "isFinished", "index", "preventRepeatingIndex",
         "sourceTime", "clipLength", "canPlay", "isPaused", "isSwitching", "_isFinished", "switchCounter",
         "Play", "Pause", "SkipBackward", "SkipForward", "FastBackward", "FastForward", "SetIndex",
         "Repeat", "PreventRepeating", "UseFadeIn", "UseFadeOut", "UseSwitchTime", "SetType", "SetVolume",
         "SetSpeed", "SetFadeIn", "SetFadeOut", "SetSwitchTime", "SetOnFinish", "SetIsFinished",
         "videoSources", "switchSource", "SetSwitchSource", "SetVideoSources", "canGo", "audioSource"}},
      {"VehicleSelection", "vehicleInfo_List", {
         "speed", "handling", "acceleration", "grip", "name"}},
      {"InterstitiallAd", "_interstitialAdUnits", {
         "AdUnitID", "ExcludeFromAutoplay", "_onAdRequested", "_onLoadSuccess", "_onLoadFail",
         "_interstitialAd", "_adReloadRoutine", "_adRequestsSent", "_reloadOnLoadFail",
         "_reloadAfterCompletion"}},
      {"RewardeddAd", "_rewardedAdUnits", {
         "AdUnitID", "ExcludeFromAutoplay", "_onAdRequested", "_onLoadSuccess", "_onLoadFail",
         "_rewardedAd", "_adReloadRoutine", "_adRequestsSent", "_reloadOnLoadFail",
         "_reloadAfterCompletion"}},
      {"InterstitialRewardedAd", "_rewardedInterstitialAdUnits", {
         "AdUnitID", "ExcludeFromAutoplay", "_onAdRequested", "_onLoadSuccess", "_onLoadFail",
         "_rewardedInterstitialAd", "_adReloadRoutine", "_adRequestsSent", "_reloadOnLoadFail",
         "_reloadAfterCompletion"}},
      {"AppOpenedAd", "_appOpenAdUnits", {
         "AdUnitID", "ExcludeFromAutoplay", "_onAdRequested", "_onLoadSuccess", "_onLoadFail", "_onAdOpen",
         "_onAdClose", "_onViewSuccess", "_onViewFail", "_appOpenAd", "_adExpireTime", "_adReloadRoutine",
         "_adRequestsSent", "_reloadOnLoadFail", "_reloadAfterCompletion"}},
      {"BannerAd", "_bannerAdUnits", {
         "AdUnitID", "ExcludeFromAutoplay", "isBannerLoaded", "_adPosition", "_bannerType", "_bannerView",
         "_adReloadRoutine", "_adRequestsSent"}},
      {"NativeAd", "_nativeAdTemplates", {
         "Position", "CustomPosition", "_size", "CustomSize", "_bgColor", "_primaryText", "_secondaryText",
         "_tertiaryText", "_callToActionText"}},
      {"AdMobInitialization", "_onInitializedEvents", {
         "Delay", "Action"}},
      {"AdManager", "RewardedAdEvents", {
         "OnAdRequested", "OnAdLoadSuccess", "OnAdLoadFail", "OnAdCalled", "OnAdOpen", "OnAdClose",
         "OnAdViewSuccess", "OnAdViewFail", "OnRewardGranted"}},
      {"AdsManager", "RVD_Type", {
         "Main_Ad", "Fallback_Ad"}},
      {"FirebaseManager", "_defaultValues", {
         "Key", "Value", "Type"}},
  };
  // clang-format on
  return table;
}

// Named operations that only the platform calls, with what a script cannot hand over.
struct Unbound {
  // Compared together with the name, so an exemption holds for one class only. A method of the
  // same name on another class would still have to be bound.
  const char* className;
  const char* name;
  // For the reader alone: the lookup compares the class and the name and does not use this text,
  // so it does not appear in a failure message.
  const char* reason;
};
// These operations also stay in the expected table, so the table remains a full list for the class
// while the exemption is stated here. An entry only excuses a name that is not bound; if such a
// name is bound later, the test still passes and the entry no longer has an effect.
const Unbound kUnbound[] = {
    {"SolarEngineManager", "trackAdmobAdInterstitialImpression", "takes a loaded SDK ad from its paid event"},
    {"SolarEngineManager", "trackAdmobAdRewardedImpression", "takes a loaded SDK ad from its paid event"},
    {"SolarEngineManager", "trackAdmobAdRewardedInterImpression", "takes a loaded SDK ad from its paid event"},
    {"SolarEngineManager", "trackAdmobAdAppOpenImpression", "takes a loaded SDK ad from its paid event"},
    {"SolarEngineManager", "trackAdmobAdBannerImpression", "takes a loaded SDK ad from its paid event"},
};

// Tells whether a missing name is excused. With "SolarEngineManager" and
// "trackAdmobAdBannerImpression" it finds an entry and returns true; with "SolarEngineManager" and
// "appKey" it runs through the list and returns false, so the key has to be bound for scene data
// to set it.
bool Listed(const char* className, const char* name) {
  for (const Unbound& u : kUnbound) {
    // Converted to std::string so that the characters are compared. Comparing the const char
    // pointers directly would test addresses, and equal literals need not share one.
    if (std::string(u.className) == className && std::string(u.name) == name) return true;
  }
  return false;
}

// A component type is a template argument and cannot be chosen from a string at run time, so the
// map turns each class name into a function that adds that type and returns it as a Component. The
// table and the map are maintained separately: a row without a factory stops the test, whereas a
// factory without a row is simply not used. The failures name the class, and the field if there is
// one, so a broken binding can be found from the output alone.
TEST(BoundNames, EveryNamedFieldAndOperationIsBoundOnItsClass) {
  // clang-format off
  const std::map<std::string, std::function<Component*(GameObject&)>> make = {
    {"AdManager", [](GameObject& o) -> Component* { return o.AddComponent<AdManager>(); }},
    {"AdMobInitialization", [](GameObject& o) -> Component* { return o.AddComponent<AdMobInitialization>(); }},
    {"AdsLoading", [](GameObject& o) -> Component* { return o.AddComponent<AdsLoading>(); }},
    {"AdsManager", [](GameObject& o) -> Component* { return o.AddComponent<AdsManager>(); }},
    {"AllAdsController", [](GameObject& o) -> Component* { return o.AddComponent<AllAdsController>(); }},
    {"AppOpenedAd", [](GameObject& o) -> Component* { return o.AddComponent<AppOpenedAd>(); }},
    {"AudioClipPlayer", [](GameObject& o) -> Component* { return o.AddComponent<AudioClipPlayer>(); }},
    {"AudioSourcePlayer", [](GameObject& o) -> Component* { return o.AddComponent<AudioSourcePlayer>(); }},
    {"BannerAd", [](GameObject& o) -> Component* { return o.AddComponent<BannerAd>(); }},
    {"Checkpoint", [](GameObject& o) -> Component* { return o.AddComponent<Checkpoint>(); }},
    {"CmpSplash", [](GameObject& o) -> Component* { return o.AddComponent<CmpSplash>(); }},
    {"CompleteFail", [](GameObject& o) -> Component* { return o.AddComponent<CompleteFail>(); }},
    {"ConnectionDetector", [](GameObject& o) -> Component* { return o.AddComponent<ConnectionDetector>(); }},
    {"CountdownTime", [](GameObject& o) -> Component* { return o.AddComponent<CountdownTime>(); }},
    {"DebugHandler", [](GameObject& o) -> Component* { return o.AddComponent<DebugHandler>(); }},
    {"DebugManager", [](GameObject& o) -> Component* { return o.AddComponent<DebugManager>(); }},
    {"Disable_SelectButton", [](GameObject& o) -> Component* { return o.AddComponent<Disable_SelectButton>(); }},
    {"EdgePlaneControl", [](GameObject& o) -> Component* { return o.AddComponent<EdgePlaneControl>(); }},
    {"FirebaseHandler", [](GameObject& o) -> Component* { return o.AddComponent<FirebaseHandler>(); }},
    {"FirebaseManager", [](GameObject& o) -> Component* { return o.AddComponent<FirebaseManager>(); }},
    {"FirebaseScreenViewLoggerSubScreen", [](GameObject& o) -> Component* { return o.AddComponent<FirebaseScreenViewLoggerSubScreen>(); }},
    {"FirebaseScreenViewLogger_forpopups", [](GameObject& o) -> Component* { return o.AddComponent<FirebaseScreenViewLogger_forpopups>(); }},
    {"Firebase_general_events", [](GameObject& o) -> Component* { return o.AddComponent<Firebase_general_events>(); }},
    {"Firebase_spin_lottery_general_events", [](GameObject& o) -> Component* { return o.AddComponent<Firebase_spin_lottery_general_events>(); }},
    {"GameLoader", [](GameObject& o) -> Component* { return o.AddComponent<GameLoader>(); }},
    {"GamePlayManager", [](GameObject& o) -> Component* { return o.AddComponent<GamePlayManager>(); }},
    {"InterstitialRewardedAd", [](GameObject& o) -> Component* { return o.AddComponent<InterstitialRewardedAd>(); }},
    {"InterstitiallAd", [](GameObject& o) -> Component* { return o.AddComponent<InterstitiallAd>(); }},
    {"LoadMenu", [](GameObject& o) -> Component* { return o.AddComponent<LoadMenu>(); }},
    {"Loading_for_ads", [](GameObject& o) -> Component* { return o.AddComponent<Loading_for_ads>(); }},
    {"MainMenu", [](GameObject& o) -> Component* { return o.AddComponent<MainMenu>(); }},
    {"NativeAd", [](GameObject& o) -> Component* { return o.AddComponent<NativeAd>(); }},
    {"NewFinishF", [](GameObject& o) -> Component* { return o.AddComponent<NewFinishF>(); }},
    {"NosHolder", [](GameObject& o) -> Component* { return o.AddComponent<NosHolder>(); }},
    {"OnHit", [](GameObject& o) -> Component* { return o.AddComponent<OnHit>(); }},
    {"PanelFader", [](GameObject& o) -> Component* { return o.AddComponent<PanelFader>(); }},
    {"RenderPipelineSettings", [](GameObject& o) -> Component* { return o.AddComponent<RenderPipelineSettings>(); }},
    {"RewardeddAd", [](GameObject& o) -> Component* { return o.AddComponent<RewardeddAd>(); }},
    {"ShareAppLink", [](GameObject& o) -> Component* { return o.AddComponent<ShareAppLink>(); }},
    {"SlideSpinManager", [](GameObject& o) -> Component* { return o.AddComponent<SlideSpinManager>(); }},
    {"SolarEngineManager", [](GameObject& o) -> Component* { return o.AddComponent<SolarEngineManager>(); }},
    {"Splash", [](GameObject& o) -> Component* { return o.AddComponent<Splash>(); }},
    {"TimerGift", [](GameObject& o) -> Component* { return o.AddComponent<TimerGift>(); }},
    {"VehicleSelection", [](GameObject& o) -> Component* { return o.AddComponent<VehicleSelection>(); }},
    {"VideoClipPlayer", [](GameObject& o) -> Component* { return o.AddComponent<VideoClipPlayer>(); }},
    {"VideoSourcePlayer", [](GameObject& o) -> Component* { return o.AddComponent<VideoSourcePlayer>(); }},
    {"WheelManager", [](GameObject& o) -> Component* { return o.AddComponent<WheelManager>(); }},
    {"XmultiScript", [](GameObject& o) -> Component* { return o.AddComponent<XmultiScript>(); }},
    {"_CrossManage", [](GameObject& o) -> Component* { return o.AddComponent<_CrossManage>(); }},
    {"lottery", [](GameObject& o) -> Component* { return o.AddComponent<lottery>(); }},
  };
  // clang-format on
  Engine engine;
  // One object holds the components of all rows. The factory runs once per row, so it is called
  // again for a class that also has record rows, such as VehicleSelection or FirebaseManager.
  GameObject* holder = engine.CreateObject("holder");
  // This has to come before the first factory call. On an active object the components could
  // start, and ad, analytics and menu managers would then run side by side without the scene,
  // device or services they expect.
  holder->SetActive(false);  // built, never started: only the tables are read
  for (const Expected& e : ExpectedNames()) {
    // Uses find because the map is const, which rules out operator[], and because a missing class
    // should be reported rather than added as an empty function.
    const auto factory = make.find(e.className);
    // Fatal, since the iterator is dereferenced next. A fatal check leaves the whole test, so the
    // rows after this one are not examined until the factory has been added.
    ASSERT_NE(factory, make.end()) << e.className;
    // Fetched through the Component base, so one loop serves all classes. Calling this on a
    // component that was never started means the bindings must not depend on start-up work.
    const ClassBindings* bindings = factory->second(*holder)->GetBindings();
    // Fatal for the same reason as the factory check: the lines below call through this pointer.
    // It catches a class that offers no bindings at all.
    ASSERT_NE(bindings, nullptr) << e.className;
    // Catches a class whose bindings carry another class's name, for example after a table was
    // copied. It is not fatal, so the names of the row are still compared and a wrong class name
    // does not hide missing fields.
    EXPECT_EQ(bindings->ClassName(), e.className);
    // Doubles as the switch for the lookup below: while it is null the names are searched on the
    // class itself, otherwise in the record.
    const RecordBindings* record = nullptr;
    if (e.recordField) {
      const ClassBindings::FieldBinding* holderField = bindings->FindField(e.recordField);
      // Two failures end up as the same null: the field is not bound at all, or it is bound but
      // carries no record description. The assertion after this covers both, and without the test
      // for a missing field the first case would dereference null.
      record = holderField ? holderField->record : nullptr;
      // Stopping here also prevents a wrong result. With a null record the lookup below would fall
      // back to the class's own names, so a record name that also exists on the class, such as
      // "speed" on VehicleSelection, would pass without the record being looked at.
      ASSERT_NE(record, nullptr) << e.className << "." << e.recordField << " is not bound as a record";
    }
    // Collects the missing names instead of failing at the first one, so a single run shows the
    // full gap for a row. It is declared inside the loop and so starts empty for each row.
    std::string missing;
    for (const char* name : e.names) {
      // The conditional operator binds more loosely than the or, so this reads as: with a record,
      // a field of the record; without one, a field or an operation of the class. An operation is
      // never accepted for a record row.
      const bool bound = record ? record->FindField(name) != nullptr
                                : bindings->FindField(name) != nullptr || bindings->FindOperation(name) != nullptr;
      // The exemption is consulted only after the lookup has failed. Each name is added with a
      // leading space, so if "fill" and "percent" were unbound on GameLoader the text would become
      // " fill percent".
      if (!bound && !Listed(e.className, name)) missing += std::string(" ") + name;
    }
    // Comparing with the empty string makes the failure print the collected names, and the
    // streamed text adds where they belong, such as "FirebaseManager._defaultValues lacks" for a
    // record row or "GameLoader lacks" for a class row. It is not fatal, so the loop goes on and
    // gaps in several classes show up in one run.
    EXPECT_EQ(missing, "") << e.className << (e.recordField ? std::string(".") + e.recordField : "") << " lacks";
  }
}

}  // namespace
}  // namespace stunt
