/*
 * Builds two separate things: the consent scene, and the ad services with their facade and banner
 * backdrop. Settings come from GameConfig with a fallback at each read. The flag
 * "/ads/use_cmp_scene" picks the way out of the consent scene: when on, the splash stays enabled
 * and runs by itself; when off, it is disabled and a delayed operation hands over in its place. In
 * the ad services, order matters: the format wrappers go on the root first, then the start-up list
 * is resolved against them, and then the manager's events are tied to the overlay.
 */
#include "scenes/consent_scenes.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "ad_policy/ads_manager.h"
#include "ad_policy/banner_bg_manager.h"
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
#include "analytics/solar_engine_manager.h"
#include "game/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_catalog.h"
#include "scenes/ad_format_builder.h"
#include "scenes/debug_switch_builder.h"
#include "scenes/delayed_operation.h"
#include "scenes/game_config.h"
#include "scenes/ui_builder.h"

namespace stunt {
namespace {

constexpr UiBuilder::Rect kFullScreen{0, 0, 1920, 1080, UiAnchor::Stretch};

// Members of a start-up load entry; one that is absent or of another type reads
// as the fallback, where value() would throw out of the build.
std::string EntryText(const nlohmann::json& entry, const char* key) {
  // find() gives end() for an absent key, so the type test runs on an existing member alone. A
  // number is not turned into text; it reads as "".
  const auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

float EntryNumber(const nlohmann::json& entry, const char* key, float fallback) {
  // A delay written as the text "2" is not converted: it gives the fallback, just as a missing one
  // does.
  const auto it = entry.find(key);
  return it != entry.end() && it->is_number() ? it->get<float>() : fallback;
}

void AddConnectionDetector(Engine& engine) {
  auto* detector = engine.CreateObject("ConnectionDetector")->AddComponent<ConnectionDetector>();
  detector->primaryProbeUrl = GameConfig::String("/connectivity/primary_probe_url", "");
  detector->secondaryProbeUrl = GameConfig::String("/connectivity/secondary_probe_url", "");
  detector->_networkCheckDelay = static_cast<float>(GameConfig::Number("/connectivity/network_check_delay", 5.0));
}

void AddAttribution(Engine& engine) {
  auto* attribution = engine.CreateObject("SolarEngineManager")->AddComponent<SolarEngineManager>();
  attribution->appKey = GameConfig::String("/attribution/app_key", "");
}

AdsLoading* AddOverlay(Engine& engine, GameObject* parent) {
  UiBuilder ui(engine);
  GameObject* root = ui.Panel(parent, "AdsLoading", kFullScreen);
  // The component sits on the outer panel, which is built without the false argument that its four
  // inner panels get, so it does not depend on the state of the panels it is handed below.
  auto* overlay = root->AddComponent<AdsLoading>();
  overlay->_noRewardedDuration = static_cast<float>(GameConfig::Number("/ads/no_rewarded_duration", 2.0));

  GameObject* panel = ui.Panel(root, "Overlay", kFullScreen, false);
  GameObject* notice = ui.Panel(panel, "NoRewarded", {0, -380, 900, 120}, false);
  ui.Label(notice, "Text", "Loading ad, please wait...", {0, 0, 900, 120});
  GameObject* wait = ui.Panel(panel, "Wait", {0, 0, 260, 260}, false);
  ui.Picture(wait, "Spinner", "loading_spinner", {0, 0, 200, 200});

  GameObject* noInternet = ui.Panel(root, "NoInternet", {0, 0, 1200, 700}, false);
  ui.Label(noInternet, "Message", "No internet connection. Turn on Wi-Fi or mobile data to watch ads.",
           {0, 150, 1100, 250});
  // This button and the next call the same operation and differ in the bound argument: 1 for
  // Wi-Fi, 0 for mobile data.
  ui.ButtonTo(noInternet, "WifiButton", "WI-FI", {-300, -150, 360, 120}, Ref<Component>(overlay),
              "OpenWifiSettingsScreen", 1);
  ui.ButtonTo(noInternet, "DataButton", "MOBILE DATA", {100, -150, 360, 120}, Ref<Component>(overlay),
              "OpenWifiSettingsScreen", 0);
  ui.ButtonTo(noInternet, "CloseButton", "X", {540, 300, 100, 100}, Ref<Component>(overlay), "NotInternetClose");

  overlay->_overlay = panel;
  overlay->_noRewarded = notice;
  overlay->_wait = wait;
  overlay->_noInternet = noInternet;
  return overlay;
}

// The manager's own notices: no ad to show, and the wait while an instant
// request loads and plays.
void WireOverlay(AdManager& manager, AdsLoading& overlay) {
  // Captured by value in each listener, because the reference parameter ends with this call while
  // the listeners live on in the manager. Each one tests Get() first and does nothing once the
  // overlay is gone.
  const Ref<AdsLoading> target(&overlay);
  manager._onAdNotAvailable.AddListener([target] {
    if (AdsLoading* o = target.Get()) o->OnAdNotAvailable();
  });
  manager._onInstantAdLoading.AddListener([target] {
    if (AdsLoading* o = target.Get()) o->DisplayWait();
  });
  manager._onInstantAdFinished.AddListener([target] {
    if (AdsLoading* o = target.Get()) o->HideWait();
  });
}

// What the SDK start-up does once consent, the SDK and a connection are
// there: each entry of "/ad_manager/after_start" calls one operation of a
// format wrapper, each after its delay (seconds of game time after the one
// before).
void AddStartLoads(GameObject& root, AdMobInitialization& start) {
  // The names an entry may use, each paired with the component found under the root. The lookup
  // happens here, so the wrappers must already be attached; one that is not leaves a null pointer,
  // and entries naming it are reported and skipped below.
  const std::pair<const char*, Component*> wrappers[] = {
      {"InterstitiallAd", root.GetComponentInChildren<InterstitiallAd>()},
      {"RewardeddAd", root.GetComponentInChildren<RewardeddAd>()},
      {"InterstitialRewardedAd", root.GetComponentInChildren<InterstitialRewardedAd>()},
      {"AppOpenedAd", root.GetComponentInChildren<AppOpenedAd>()},
      {"BannerAd", root.GetComponentInChildren<BannerAd>()},
      {"NativeAd", root.GetComponentInChildren<NativeAd>()},
  };
  const nlohmann::json& entries = GameConfig::Node("/ad_manager/after_start");
  // A missing list reads as the null node, which is no array, so nothing is loaded at start.
  if (!entries.is_array()) return;
  for (const nlohmann::json& entry : entries) {
    const std::string wrapper = EntryText(entry, "wrapper");
    const std::string operation = EntryText(entry, "operation");
    Component* target = nullptr;
    for (const auto& [name, component] : wrappers) {
      if (wrapper == name) target = component;
    }
    // Covers an unknown name, a wrapper that is not attached and an empty operation. The skipped
    // entry takes its delay with it; the others keep their order.
    if (!target || operation.empty()) {
      Log::Error("ad_manager.after_start: no wrapper '" + wrapper + "' or no operation; entry skipped");
      continue;
    }
    // Stays empty when the entry has no whole number there, so that "no argument" differs from an
    // argument of 0. The contains() test must come first, since operator[] on a const json needs
    // an existing key. The configuration check keeps the value within an int's range.
    std::optional<int> argument;
    if (entry.contains("argument") && entry["argument"].is_number_integer()) argument = entry["argument"].get<int>();
    AdMobInitialization::OnInitializedEvent event;
    event.Delay = EntryNumber(entry, "delay", 0.0f);
    // The operation travels as text, so a misspelled name in the configuration is not caught by
    // the compiler.
    event.Action.AddListener(BoundCall(Ref<Component>(target), operation, argument));
    start._onInitializedEvents.push_back(std::move(event));
  }
}

// The facade, kept for the whole run, with its own cover shown before an
// interstitial or app-open ad.
void AddFacade(Engine& engine) {
  UiBuilder ui(engine);
  GameObject* root = ui.Canvas("AdsManager");
  auto* facade = root->AddComponent<AdsManager>();
  facade->adLoadingWait = static_cast<float>(GameConfig::Number("/ads_facade/ad_loading_wait", 1.0));
  facade->EventTimerVal = static_cast<float>(GameConfig::Number("/ads_facade/unique_click_window", 3.0));
  GameObject* cover = ui.Panel(root, "AdLoading", kFullScreen, false);
  ui.Label(cover, "Text", "Loading Ad...", {0, 0, 900, 120});
  // The cover is built under the facade's own canvas, so it does not rely on a canvas of the
  // current scene.
  facade->adLoading = cover;
}

// The backdrop behind the bottom banner.
void AddBannerBackdrop(Engine& engine) {
  UiBuilder ui(engine);
  GameObject* root = ui.Canvas("BannerBG");
  auto* manager = root->AddComponent<BannerBGManager>();
  manager->backdrop = ui.Panel(root, "Backdrop", {0, 0, 1920, 150, UiAnchor::Bottom}, false);
}

}  // namespace

void RegisterConsentScenes(SceneCatalog& catalog) { catalog.Add(kConsentSceneName, BuildConsentScene); }

void BuildConsentScene(Engine& engine) {
  AddConnectionDetector(engine);
  AddAttribution(engine);

  UiBuilder ui(engine);
  GameObject* canvas = ui.Canvas("Canvas");
  AddDebugSwitch(canvas);
  ui.Label(canvas, "Title", "STUNT RAMPS", {0, 200, 1200, 200});

  GameObject* splashObject = engine.CreateObject("CmpSplash");
  auto* splash = splashObject->AddComponent<CmpSplash>();
  // Set before the mode is chosen, because both ways out of this scene go through the splash and
  // need the name.
  splash->nextSceneName = SceneNames::LoadingSplash;
  if (GameConfig::Bool("/ads/use_cmp_scene", true)) return;
  // Consent and the SDK's start belong to the ad manager's start-up child in
  // this mode: the scene only hands over after the same short pause.
  splash->SetEnabled(false);
  auto* handOver = splashObject->AddComponent<DelayedOperation>();
  // The disabled splash remains the target: its operation is called directly, by name, once the
  // delay is over. Renaming that operation in CmpSplash means changing this text as well.
  handOver->target = splash;
  handOver->operation = "LoadLoadingSplash";
  handOver->delay = CmpSplash::kStartDelay;
}

void BuildAdServices(Engine& engine) {
  GameObject* root = engine.CreateObject("AdManager");
  auto* manager = root->AddComponent<AdManager>();
  // Same key and same fallback as in BuildConsentScene. If the two differed, a configuration
  // without the key would have the scene and the manager disagree on who handles consent.
  manager->_useCmpScene = GameConfig::Bool("/ads/use_cmp_scene", true);
  manager->_loadRequestsDelay = static_cast<float>(GameConfig::Number("/ad_manager/load_requests_delay", 1.0));
  // Must come before AddStartLoads, which searches the root for these components.
  AdFormatBuilder::AddWrappers(*root);

  auto* start = engine.CreateObject("AdMobInitialization", root)->AddComponent<AdMobInitialization>();
  // Past an int's range the conversion is undefined; more than any device has still means none qualifies.
  const double minimumRam = GameConfig::Number("/ads/minimum_ram_mb", 0.0);
  // The cast drops a fraction: 2048.5 becomes 2048. With no setting the minimum is 0.
  start->_minimumRamRequired = static_cast<int>(std::clamp(minimumRam, 0.0, double{std::numeric_limits<int>::max()}));
  AddStartLoads(*root, *start);

  WireOverlay(*manager, *AddOverlay(engine, root));
  AddFacade(engine);
  AddBannerBackdrop(engine);
}

}  // namespace stunt
