/*
 * Lays out the main menu scene in code: a canvas of panels, the audio sources, the garage with its
 * vehicle models and camera, and the popups and loading screens. BuildMainMenuScene creates the
 * MainMenu component first and passes it around in a MenuBuild; the builders store the objects
 * they make in the menu's fields and bind buttons to it, or to VehicleSelection or
 * DailyRewardPanel, by operation name. Large hidden panels only register a content builder, which
 * runs later with a MenuBuild of its own. Deferred code therefore holds Ref handles, and the eager
 * steps must run in order: audio and the vehicle list come before the garage and vehicle screen
 * that use them.
 */
#include "scenes/menu_scenes.h"

#include <functional>
#include <string>
#include <vector>

#include "ad_policy/all_ads_controller.h"
#include "analytics/debug_handler.h"
#include "analytics/debug_manager.h"
#include "game/loading.h"
#include "game/loading_for_ads.h"
#include "game/scene_names.h"
#include "menus/cross_manage.h"
#include "menus/disable_select_button.h"
#include "menus/edge_plane_control.h"
#include "menus/main_menu.h"
#include "menus/panel_fader.h"
#include "menus/rotatebtn.h"
#include "menus/selection_scene_names.h"
#include "menus/share_app_link.h"
#include "menus/vehicle_selection.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_catalog.h"
#include "platform/packages/daily_reward_panel.h"
#include "platform/packages/debug_console.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"
#include "rewards/grantreward.h"
#include "scenes/ad_placement_builder.h"
#include "scenes/debug_switch_builder.h"
#include "scenes/game_config.h"
#include "scenes/panel_loggers.h"
#include "scenes/render_pipeline_builder.h"
#include "scenes/reward_panels.h"
#include "scenes/ui_builder.h"

namespace stunt {
namespace {

// Levels are numbered straight through the sets, 1 to 56. BuildLevelList places a set as two rows
// of four, so a larger set size would stack the extra buttons on the second row unless the layout
// changes as well.
constexpr int kLevelSets = 7;
constexpr int kLevelsPerSet = 8;
constexpr double kDefaultCrossPromotionDelay = 3.0;

using Rect = UiBuilder::Rect;

// What the scene builders share while they lay out the menu.
struct MenuBuild {
  Engine& engine;
  UiBuilder ui;
  // A raw pointer, fit for use only while a builder runs. Code that runs later must keep a Ref to
  // the menu and check it, as ContentOnShow does.
  MainMenu* menu;
  // The same MainMenu as `menu`, held as a component handle because that is the form ButtonTo and
  // BoundCall take. It can be copied into callbacks that outlive this struct.
  Ref<Component> target;
};

// Puts the source on a child object of its own, so `name` names the object and `clip` the sound.
// The caller states the clip's length; nothing here measures it.
AudioSource* AddSource(Engine& engine, GameObject* parent, const std::string& name, const std::string& clip,
                       double length, bool loop, bool playOnAwake) {
  auto* source = engine.CreateObject(name, parent)->AddComponent<AudioSource>();
  source->SetClip(AudioClip::Make(clip, length));
  source->loop = loop;
  source->playOnAwake = playOnAwake;
  return source;
}

// Every menu button logs its press through the panel it sits on, under `click`.
Button* LoggedMenuButton(MenuBuild& b, GameObject* parent, const std::string& name, const std::string& click,
                         const std::string& label, Rect rect, const std::string& op, std::optional<int> arg = {}) {
  // The logger is given the button's direct parent. For the promotion row that is the
  // CrossPromotion container and not MainPanel, so moving a button into another container also
  // changes what its press is logged with. An empty `arg` is for operations without a parameter,
  // such as "Play".
  return b.ui.ButtonTo(parent, name, label, rect, PanelLoggers::Click(parent, click), b.target, op, arg);
}

// The click name is derived from the object's name, so renaming a button here changes its log
// entry too. Where the two have to differ, call LoggedMenuButton directly: the lock covers are all
// objects named "Lock" but log as, for example, "MegaLevel9Locked".
Button* MenuButton(MenuBuild& b, GameObject* parent, const std::string& name, const std::string& label, Rect rect,
                   const std::string& op, std::optional<int> arg = {}) {
  return LoggedMenuButton(b, parent, name, PanelLoggers::ButtonName(name), label, rect, op, arg);
}

// Unlike MenuButton, this takes its target from the caller, because the vehicle offers are
// answered by VehicleSelection while the coin and level videos go to the menu. The video's name
// goes to the logger only; the operation receives no argument.
Button* VideoButton(MenuBuild& b, GameObject* parent, const std::string& name, const std::string& label, Rect rect,
                    Ref<Component> target, const std::string& op, const std::string& video,
                    PanelLoggers::Video kind = PanelLoggers::Video::Plain) {
  Action click = PanelLoggers::VideoClick(parent, PanelLoggers::ButtonName(name), video, kind);
  return b.ui.ButtonTo(parent, name, label, rect, std::move(click), std::move(target), op);
}

// Returns the object and not the Image, since callers keep these marks to switch them on and off.
// `shown` is just the starting state.
GameObject* Mark(MenuBuild& b, GameObject* parent, const std::string& name, const std::string& sprite, Rect rect,
                 bool shown) {
  GameObject* o = b.ui.Picture(parent, name, sprite, rect)->gameObject();
  o->SetActive(shown);
  return o;
}

// The balance is read at the moment of building, so a panel filled long after the start opens with
// the current amount. Adding the label to `earnings` puts it among the balance labels the menu
// holds; one left out of that list would keep its first text.
Text* Coins(MenuBuild& b, GameObject* parent) {
  Text* label = b.ui.Label(parent, "Coins", b.menu->EarningsText(), {780, 480, 280, 80});
  b.menu->earnings.push_back(label);
  return label;
}

// A hidden panel's content (its children and what they carry) is built the
// first time the panel is shown, or a path reaches into it; the panel itself,
// with its loggers and the components on it, stands in the scene from the start.
using PanelFill = std::function<void(MenuBuild& b, GameObject* panel)>;
// The caller's MenuBuild lives on the stack of BuildMainMenuScene and is gone by the time the
// content is built. The closure therefore keeps a Ref to the menu and a copy of the target, and
// makes a new MenuBuild from the panel's own engine. A fill function must follow the same rule:
// use the `b` it is given and capture handles, not raw pointers or the outer `b`.
void ContentOnShow(MenuBuild& b, GameObject* panel, PanelFill fill) {
  panel->SetContentBuild([menu = Ref<MainMenu>(b.menu), target = b.target, fill = std::move(fill)](GameObject& self) {
    MainMenu* m = menu.Get();
    // With the menu gone there is nothing to bind the buttons to, so the panel is left without
    // content.
    if (!m) return;
    MenuBuild build{self.engine(), UiBuilder(self.engine()), m, target};
    fill(build, &self);
  });
}

// Returns the vehicles and appends their prices to `prices`. The two lists are matched by index,
// so both are extended in the same pass and `prices` should come in empty.
std::vector<VehicleInfo> ConfiguredVehicles(std::vector<int>& prices) {
  std::vector<VehicleInfo> vehicles;
  const nlohmann::json& list = GameConfig::Node("/vehicles");
  // A missing list gives an empty result and not a failure: the garage then has no models, and the
  // vehicle screen falls back to a blank VehicleInfo and a price of "0".
  if (!list.is_array()) {
    Log::Error("Main Menu New: the configuration has no vehicle list");
    return vehicles;
  }
  for (const nlohmann::json& entry : list) {
    // A skipped entry takes no index in either list. With three entries of which the second is a
    // plain string, the result is two vehicles, 0 and 1, and the third entry's price sits at index
    // 1.
    if (!entry.is_object()) continue;
    VehicleInfo info;
    // value() uses its fallback only when the key is absent; a key that is present must hold the
    // right kind of value. The fallback name counts the vehicles accepted so far, so a nameless
    // first entry becomes "Vehicle 0" whatever was skipped before it.
    info.name = entry.value("name", std::string("Vehicle ") + std::to_string(vehicles.size()));
    info.speed = entry.value("speed", 0.0f);
    info.handling = entry.value("handling", 0.0f);
    info.acceleration = entry.value("acceleration", 0.0f);
    info.grip = entry.value("grip", 0.0f);
    vehicles.push_back(info);
    prices.push_back(entry.value("price", 0));
  }
  return vehicles;
}

// --- Audio, garage, placement controller -------------------------------------------

void BuildAudio(MenuBuild& b) {
  GameObject* audio = b.engine.CreateObject("Audio");
  audio->AddComponent<AudioListener>();
  AudioSource* effects = AddSource(b.engine, audio, "SoundEffects", "garage_ambience", 30.0, true, true);
  b.menu->soundAudioSource = effects;
  // The click lives under the effects source, so switching sounds off silences it too.
  b.menu->btnClick = AddSource(b.engine, effects->gameObject(), "ButtonClick", "button_click", 0.15, false, false);
  // The music hangs under the audio root and not under the effects source, so silencing the
  // effects object leaves it playing. The vehicle screen is later given this same source, which is
  // why the audio is built before it.
  b.menu->musicAudioSource = AddSource(b.engine, audio, "MenuMusic", "menu_music", 120.0, true, true);
}

// The stunt plane that flies over the garage.
void BuildStuntPlane(MenuBuild& b, GameObject* parent) {
  // The body hangs under the caller's parent, the store assets, so it is shown and hidden along
  // with them. Propellers, wings, rudder and smoke are children of the body and move with it.
  GameObject* body = b.engine.CreateObject("StuntPlane", parent);
  body->transform().SetLocalPosition({-60.0f, 25.0f, 40.0f});
  body->transform().SetLocalRotation(Quaternion::AngleAxis(90.0f, Vector3::Up()));
  auto* plane = body->AddComponent<EdgePlaneControl>();
  plane->plane = body;
  plane->propOff = b.engine.CreateObject("PropellerStill", body);
  plane->propOn = b.engine.CreateObject("PropellerSpinning", body);
  GameObject* smoke = b.engine.CreateObject("SmokeTrail", body);
  smoke->AddComponent<ParticleEffect>()->loop = true;
  // The trail loops once it is on, but it starts hidden; the plane control gets the handle to
  // switch it.
  smoke->SetActive(false);
  plane->smoke = smoke;
  plane->WingFR = b.engine.CreateObject("WingFrontRight", body);
  plane->WingFL = b.engine.CreateObject("WingFrontLeft", body);
  plane->WingBR = b.engine.CreateObject("WingBackRight", body);
  plane->WingBL = b.engine.CreateObject("WingBackLeft", body);
  plane->tail = b.engine.CreateObject("Rudder", body);
}

// Makes one model per configured vehicle, in list order, so index i means the same vehicle in
// vehicleList, vehicleInfo_List, prices and the pictures of the vehicle screen. Reordering one of
// them means reordering all.
void BuildGarage(MenuBuild& b, VehicleSelection* screen, int vehicleCount) {
  GameObject* assets = b.engine.CreateObject("StoreAssets");
  b.engine.CreateObject("GaragePlatform", assets);
  GameObject* models = b.engine.CreateObject("Vehicles", assets);
  for (int i = 0; i < vehicleCount; ++i) {
    GameObject* model = b.engine.CreateObject("VehicleModel" + std::to_string(i), models);
    // Only the model at the screen's current index starts visible. With an index outside the list,
    // no model would show.
    model->SetActive(i == screen->activeObjectIdx);
    screen->vehicleList.push_back(model);
  }
  BuildStuntPlane(b, assets);
  GameObject* camera = b.engine.CreateObject("StoreCamera");
  // The tag marks this camera as the scene's main one; it is the only camera made here.
  camera->SetTag(Camera::kMainCameraTag);
  camera->AddComponent<Camera>();
  b.menu->store_assets = assets;
  b.menu->store_camera = camera;
}

// --- Main panel and its side panels ---------------------------------------------------

void ShareButton(MenuBuild& b, GameObject* panel) {
  // Built from a label with a Button added, and not through ButtonTo, because the same object also
  // has to carry the ShareAppLink component. The logging listener that ButtonTo would take is
  // therefore added by hand, ahead of the one that shares.
  GameObject* o = b.ui.Label(panel, "ShareButton", "SHARE", {-820, -360, 140, 140})->gameObject();
  auto* button = o->AddComponent<Button>();
  button->onClick.AddListener(PanelLoggers::Click(panel, "Share"));
  auto* link = o->AddComponent<ShareAppLink>();
  // The component's own text serves as the fallback, so a missing setting leaves the subject or
  // body as it was constructed.
  link->subject = GameConfig::String("/scene_behaviours/share_subject", link->subject);
  link->body = GameConfig::String("/scene_behaviours/share_body", link->body);
  button->onClick.AddListener(BoundCall(Ref<Component>(link), "shareText"));
  LeavesTheApp(button);
}

// This is the panel the scene opens on, so it is built in full at once and, unlike the other
// screens, without the `false` that hides a panel. Positions are offsets from the parent's centre
// with y growing upwards: in the 1920 by 1080 layout, {-820, 440} is near the top left corner.
void BuildMainPanel(MenuBuild& b, GameObject* canvas) {
  GameObject* panel = b.ui.Panel(canvas, "MainPanel", {0, 0, 1920, 1080, UiAnchor::Stretch});
  b.menu->menu = panel;
  PanelLoggers::Screen(panel, "MainMenu");
  // Holding the title is the hidden way into the debug console.
  b.ui.Label(panel, "Title", "STUNT RAMPS", {0, 380, 800, 160})->gameObject()->AddComponent<DebugHandler>();
  Coins(b, panel);
  MenuButton(b, panel, "PlayButton", "PLAY", {0, -170, 420, 150}, "Play");
  // The settings button carries two listeners: the one that opens the panel, and the ad placement
  // call added after it.
  MenuButton(b, panel, "SettingsButton", "SETTINGS", {-820, 440, 140, 140}, "SettingPanelShow")
      ->onClick.AddListener(PlacementCall(&AllAdsController::Setting_Interstitial));
  MenuButton(b, panel, "ExitButton", "EXIT", {-820, 280, 140, 140}, "exit");
  // The wheel button turns, as the wheel behind it does.
  MenuButton(b, panel, "SpinButton", "SPIN", {820, 240, 160, 160}, "open_spin_panel")
      ->gameObject()
      ->AddComponent<rotatebtn>();
  MenuButton(b, panel, "LotteryButton", "LOTTERY", {820, 60, 160, 160}, "open_lottery_panel");
  MenuButton(b, panel, "DailyRewardButton", "DAILY", {820, -120, 160, 160}, "open_daily_reward");
  MenuButton(b, panel, "FreeCoinsButton", "FREE COINS", {520, 480, 220, 90}, "showWatchVideoPanel");
  LeavesTheApp(MenuButton(b, panel, "RateUsButton", "RATE US", {-820, 120, 140, 140}, "rateUs"));
  LeavesTheApp(MenuButton(b, panel, "MoreAppsButton", "MORE GAMES", {-820, -40, 140, 140}, "moreApps"));
  LeavesTheApp(MenuButton(b, panel, "PrivacyButton", "PRIVACY", {-820, -200, 140, 140}, "privacy_policy"));
  ShareButton(b, panel);
  // The row has a container of its own, so its x values are relative to that. Five buttons 200
  // wide at steps of 220 leave gaps of 20 and span -540 to 540, which just fits the container's
  // 1100; a sixth would need a wider one.
  GameObject* promos = b.ui.Panel(panel, "CrossPromotion", {0, -340, 1100, 120});
  LeavesTheApp(MenuButton(b, promos, "TaxiButton", "TAXI", {-440, 0, 200, 110}, "taxi_link"));
  LeavesTheApp(MenuButton(b, promos, "ParkingButton", "PARKING", {-220, 0, 200, 110}, "parking_link"));
  LeavesTheApp(MenuButton(b, promos, "ShootingButton", "SHOOTING", {0, 0, 200, 110}, "shooting_link"));
  LeavesTheApp(MenuButton(b, promos, "SpeedTestButton", "SPEED TEST", {220, 0, 200, 110}, "speed_link"));
  LeavesTheApp(MenuButton(b, promos, "DriftButton", "DRIFT", {440, 0, 200, 110}, "drift_link"));
}

// An on/off pair of buttons whose highlight children are the glow pair.
void OnOffPair(MenuBuild& b, GameObject* parent, const std::string& what, float y, const std::string& onOp,
               std::optional<int> onArg, const std::string& offOp, std::optional<int> offArg,
               std::vector<Ref<GameObject>>& glow) {
  Button* on = MenuButton(b, parent, what + "OnButton", what + " ON", {-150, y, 240, 100}, onOp, onArg);
  Button* off = MenuButton(b, parent, what + "OffButton", what + " OFF", {150, y, 240, 100}, offOp, offArg);
  // The order is part of the contract: index 0 of the glow list is the "on" highlight and index 1
  // the "off" one. Both start hidden, so neither choice looks selected until the menu sets the
  // state.
  glow.push_back(Mark(b, on->gameObject(), "Glow", "glow", {0, 0, 260, 120}, false));
  glow.push_back(Mark(b, off->gameObject(), "Glow", "glow", {0, 0, 260, 120}, false));
}

// A notice that fades in over the canvas, holds and fades out; the fader sits on the
// canvas, which stays up, so the notice finishes even when its panel closes.
Ref<Component> Notice(MenuBuild& b, GameObject* canvas, const std::string& name, const std::string& message,
                      UiBuilder::Rect rect) {
  GameObject* notice = b.ui.Panel(canvas, name, rect, false);
  // The text box is 20 smaller than the notice in both directions; the 360 by 120 notice of the
  // settings panel gets a 340 by 100 message.
  b.ui.Label(notice, "Message", message, {0, 0, rect.width - 20, rect.height - 20});
  // Each call adds another fader to the canvas, so there may be several of the same type on that
  // object. The returned Ref is what ties a button to its own notice; looking the component up by
  // type could find a different one.
  auto* fader = canvas->AddComponent<PanelFader>();
  fader->panelCanvasGroup = notice->AddComponent<CanvasGroup>();
  fader->fadeDuration = 0.3f;
  return Ref<Component>(fader);
}

void BuildSettingsPanel(MenuBuild& b, GameObject* canvas) {
  GameObject* panel = b.ui.Panel(canvas, "SettingsPanel", {0, 0, 1400, 900}, false);
  b.menu->settingsPanel = panel;
  PanelLoggers::Popup(panel, "Settings");
  b.ui.Label(panel, "Title", "SETTINGS", {0, 380, 600, 100});
  b.ui.Label(panel, "MasterVolumeLabel", "VOLUME", {-420, 250, 300, 80});
  // The three numbers are minimum, maximum and starting value, so both volume sliders run from 0
  // to 1 and begin at full.
  b.menu->master_volume = b.ui.Bar(panel, "MasterVolume", 0, 1, 1, {170, 250, 680, 60});
  b.ui.Label(panel, "MusicVolumeLabel", "MUSIC", {-420, 150, 300, 80});
  b.menu->music_volume = b.ui.Bar(panel, "MusicVolume", 0, 1, 1, {170, 150, 680, 60});
  // SetSound takes 0 for on and 1 for off, the reverse of the usual flag but the same as the glow
  // index. Music and volume have a separate operation for each state and so pass no argument. The
  // operation names are matched as text, including the spelling "VolumeOf".
  OnOffPair(b, panel, "Sound", 30, "SetSound", 0, "SetSound", 1, b.menu->soundsGlow);
  OnOffPair(b, panel, "Music", -90, "MusicOn", {}, "MusicOff", {}, b.menu->musicglow);
  OnOffPair(b, panel, "Volume", -210, "VolumeOn", {}, "VolumeOf", {}, b.menu->volumeGlow);
  GameObject* steering = b.ui.Panel(panel, "Steering", {0, -345, 900, 120});
  // Beside the sound switches, clear of every choice it confirms.
  const Ref<Component> saved = Notice(b, canvas, "ControlsSavedNotice", "CONTROLS SAVED", {500, -90, 360, 120});
  // Names, labels and the argument of SetMobileController share one index: 0 for buttons, 1 for
  // the wheel, 2 for tilt. The glow marks are pushed in that order too, so controls[i] belongs to
  // mode i. An added mode must extend both arrays, the loop bound and the spacing, which now gives
  // x = -300, 0 and 300.
  const char* names[] = {"TouchButtons", "SteeringWheel", "Tilt"};
  const char* labels[] = {"BUTTONS", "WHEEL", "TILT"};
  for (int i = 0; i < 3; ++i) {
    Button* mode = MenuButton(b, steering, names[i], labels[i], {-300.0f + 300.0f * static_cast<float>(i), 0, 260, 110},
                              "SetMobileController", i);
    // Added after the listener that sets the mode, so the notice confirms a choice already passed
    // on to the menu.
    mode->onClick.AddListener(BoundCall(saved, "StartFadeIn"));
    b.menu->controls.push_back(Mark(b, mode->gameObject(), "Glow", "glow", {0, 0, 280, 130}, false));
  }
  MenuButton(b, panel, "CloseButton", "X", {640, 400, 100, 100}, "closeSettingPanel");
}

void BuildSidePanels(MenuBuild& b, GameObject* canvas) {
  GameObject* exitPanel = b.ui.Panel(canvas, "ExitPanel", {0, 0, 900, 680}, false);
  b.menu->exitPanel = exitPanel;
  ShowsNativeAd(exitPanel, kNativeBottomTemplate);
  PanelLoggers::Popup(exitPanel, "Exit");
  // The panel, its native ad and its loggers are set up straight away; only the question and the
  // buttons wait for the first showing. The lambda captures nothing and works solely with the
  // `late` build it receives.
  ContentOnShow(b, exitPanel, [](MenuBuild& late, GameObject* shown) {
    late.ui.Label(shown, "Question", "Do you want to quit?", {0, 200, 800, 120});
    MenuButton(late, shown, "YesButton", "YES", {-200, 20, 280, 120}, "Yes");
    MenuButton(late, shown, "NoButton", "NO", {200, 20, 280, 120}, "No");
    // Our other games, offered to a player on the way out; it comes up late, so
    // a quick "yes" or "no" does not land on it.
    GameObject* promo =
        LeavesTheApp(MenuButton(late, shown, "MoreGamesButton", "MORE GAMES", {0, -210, 360, 110}, "moreApps"))
            ->gameObject();
    // The promotion picture goes on the button's own object, next to the component that delays its
    // appearance, so picture and button come up together.
    promo->AddComponent<Image>()->sprite = "more_games_promo";
    promo->AddComponent<_CrossManage>()->delay =
        static_cast<float>(GameConfig::Number("/scene_behaviours/cross_promotion_delay", kDefaultCrossPromotionDelay));
  });

  GameObject* video = b.ui.Panel(canvas, "WatchVideoPanel", {0, 0, 1000, 600}, false);
  b.menu->watchVideoPanel = video;
  PanelLoggers::Popup(video, "FreeCoins");
  ContentOnShow(b, video, [](MenuBuild& late, GameObject* shown) {
    late.ui.Label(shown, "Offer", "Watch a video for free coins", {0, 180, 780, 100});
    Coins(late, shown);
    // The two offers differ in the operation they call and in the video name they log. The amounts
    // are plain text, whereas the RewardedPopup takes its number from MainMenu::kCoinVideoReward,
    // so a change to the reward has to be carried over to these labels by hand.
    VideoButton(late, shown, "CoinsVideoButton", "+350", {-220, -60, 340, 140}, late.target, "watchRewardVideo",
                "menu_coins_video", PanelLoggers::Video::Coins);
    VideoButton(late, shown, "BigCoinsVideoButton", "+350", {220, -60, 340, 140}, late.target,
                "five_k_watchRewardVideo", "menu_big_coins_video", PanelLoggers::Video::Coins);
    MenuButton(late, shown, "CloseButton", "X", {450, 250, 100, 100}, "closeWatchVideoPanel");
  });

  // The wheel and the lottery fill these panels with their own widgets, the first time each is shown.
  GameObject* spin = b.ui.Panel(canvas, "SpinPanel", {0, 0, 1920, 1080, UiAnchor::Stretch}, false);
  b.menu->spin_panel = spin;
  // The close button is created at once, outside the deferred content, so the player can leave the
  // panel whatever the content builder adds.
  MenuButton(b, spin, "CloseButton", "X", {860, 480, 100, 100}, "close_spin_panel");
  // FillSpinPanel needs just the engine and the panel, so this sets the content builder directly
  // and skips the menu check that ContentOnShow makes. The lottery panel does the same.
  spin->SetContentBuild([](GameObject& self) { FillSpinPanel(self.engine(), &self); });
  GameObject* lottery = b.ui.Panel(canvas, "LotteryPanel", {0, 0, 1920, 1080, UiAnchor::Stretch}, false);
  b.menu->lottery_panel = lottery;
  MenuButton(b, lottery, "CloseButton", "X", {860, 480, 100, 100}, "close_lottery_panel");
  lottery->SetContentBuild([](GameObject& self) { FillLotteryPanel(self.engine(), &self); });
}

void BuildDailyRewardPanel(MenuBuild& b, GameObject* canvas) {
  GameObject* panel = b.ui.Panel(canvas, "DailyRewardPanel", {0, 0, 1100, 700}, false);
  b.menu->dailyRewardPanel = panel;
  PanelLoggers::Popup(panel, "DailyReward");
  auto* daily = panel->AddComponent<DailyRewardPanel>();
  // Claimed prizes are booked under the same saved key as the coin balance. The onClaimed listener
  // below then has the menu refresh its balance labels.
  daily->coinsKey = PrefKeys::TotalEarning;
  const nlohmann::json& prizes = GameConfig::Node("/daily_reward/prizes");
  // A configured list replaces the built-in prizes completely, while a missing or empty one leaves
  // them alone. Entries that are not integers are dropped and later ones move up: [100, 200.0,
  // 300] becomes 100 and 300, because 200.0 is stored as a floating-point number.
  if (prizes.is_array() && !prizes.empty()) {
    daily->prizes.clear();
    for (const nlohmann::json& prize : prizes) {
      if (prize.is_number_integer()) daily->prizes.push_back(prize.get<int>());
    }
  }
  daily->onClaimed.AddListener(BoundCall(b.target, "update_earnings"));
  // The component stands on the panel from the start, but its labels, button and mark are assigned
  // only when this runs. The Ref guards against the component being gone by then.
  ContentOnShow(b, panel, [dailyRef = Ref<DailyRewardPanel>(daily)](MenuBuild& late, GameObject* shown) {
    DailyRewardPanel* reward = dailyRef.Get();
    if (!reward) return;
    late.ui.Label(shown, "Title", "DAILY REWARD", {0, 265, 800, 100});
    reward->dayLabel = late.ui.Label(shown, "DayLabel", "Day 1", {0, 135, 400, 100});
    reward->prizeLabel = late.ui.Label(shown, "PrizeLabel", "", {0, 15, 400, 100});
    // Claim and Close are answered by the daily reward component, not by the menu, hence ButtonTo
    // with its own target instead of MenuButton.
    Ref<Component> rewardTarget(reward);
    reward->claimButton = late.ui.ButtonTo(shown, "ClaimButton", "CLAIM", {0, -170, 360, 130},
                                           PanelLoggers::Click(shown, "Claim"), rewardTarget, "Claim");
    // The tick stands beside the spent CLAIM, not over its word.
    reward->claimedMark = Mark(late, shown, "ClaimedMark", "claimed", {270, -170, 140, 140}, false);
    late.ui.ButtonTo(shown, "CloseButton", "X", {490, 290, 100, 100}, PanelLoggers::Click(shown, "Close"), rewardTarget,
                     "Close");
  });
}

// --- Play flow: mode, day or night, levels -------------------------------------------------

void BuildModePanel(MenuBuild& b, GameObject* canvas) {
  GameObject* panel = b.ui.Panel(canvas, "ModePanel", {0, 0, 1920, 1080, UiAnchor::Stretch}, false);
  b.menu->modePannel = panel;
  PanelLoggers::Screen(panel, "ModeSelection");
  b.ui.Label(panel, "Title", "SELECT MODE", {0, 420, 800, 100});
  Coins(b, panel);
  Button* mega = MenuButton(b, panel, "MegaRampMode", "MEGA RAMPS", {-400, 0, 600, 500}, "selectMode", 0);
  Mark(b, mega->gameObject(), "Highlight", "mode_highlight", {0, 0, 640, 540}, false);
  Button* impossible = MenuButton(b, panel, "ImpossibleMode", "IMPOSSIBLE TRACKS", {400, 0, 600, 500}, "selectMode", 1);
  // The button starts disabled and its locked look starts visible, so the mode appears closed
  // until the menu opens it. The two settings have to agree.
  impossible->interactable = false;
  Mark(b, impossible->gameObject(), "OpenLook", "mode_open", {0, 0, 600, 500}, false);
  Mark(b, impossible->gameObject(), "LockedLook", "mode_locked", {0, 0, 600, 500}, true);
  Mark(b, impossible->gameObject(), "Highlight", "mode_highlight", {0, 0, 640, 540}, false);
  // The menu keeps the two mode buttons but gets no separate handles for the marks beneath them.
  // Before renaming or reordering those children, check how the menu reaches them.
  b.menu->mode1 = mega;
  b.menu->mode2 = impossible;
  b.menu->playbtnmodes =
      MenuButton(b, panel, "ModePlayButton", "NEXT", {700, -350, 300, 120}, "ModeSelection_PlayButton")->gameObject();
  // Reads the field assigned just above, so the play button has to exist before this component is
  // set up.
  panel->AddComponent<Disable_SelectButton>()->_SelectButton = b.menu->playbtnmodes;
  MenuButton(b, panel, "ModeBackButton", "BACK", {-800, 440, 200, 100}, "mode_back")
      ->onClick.AddListener(PlacementCall(&AllAdsController::Home_Interstitial));
}

void BuildDayNightPanel(MenuBuild& b, GameObject* canvas) {
  GameObject* panel = b.ui.Panel(canvas, "DayNightPanel", {0, 0, 1920, 1080, UiAnchor::Stretch}, false);
  b.menu->DayNight_Panel = panel;
  PanelLoggers::Screen(panel, "DayNightSelection");
  b.ui.Label(panel, "Title", "DAY OR NIGHT", {0, 420, 800, 100});
  // The argument is 0 for day and 1 for night.
  MenuButton(b, panel, "DayButton", "DAY", {-400, 0, 600, 500}, "DayNight_ModeSelect", 0);
  MenuButton(b, panel, "NightButton", "NIGHT", {400, 0, 600, 500}, "DayNight_ModeSelect", 1);
  // There is one highlight for the whole panel, a sibling of the two buttons and not a child of
  // either. At 1480 wide it reaches 40 past the pair, which spans -700 to 700.
  b.menu->DayNightPanel_Highlighter = Mark(b, panel, "DayNightHighlighter", "mode_highlight", {0, 0, 1480, 580}, false);
  // Going on to the level panel opens it with its level marks still and no play button.
  Button* next = MenuButton(b, panel, "DayNightPlayButton", "NEXT", {700, -350, 300, 120}, "select_mode");
  // Runs in addition to select_mode and is added after it, so the level marks are dealt with once
  // the change of panel has been requested.
  next->onClick.AddListener(BoundCall(b.target, "show_animation_levels"));
  GameObject* play = next->gameObject();
  // Hidden at first, so there is no way onward from this panel before a choice is made.
  play->SetActive(false);
  b.menu->DayNightPanel_PlayButton = play;
  panel->AddComponent<Disable_SelectButton>()->_SelectButton = play;
  MenuButton(b, panel, "DayNightBackButton", "BACK", {-800, 440, 200, 100}, "DayNight_Back");
}

// One mode's level list: seven sets of eight buttons, each button with its
// lock cover (holding the lock icon), next-level mark, completed mark,
// selection highlight and stars, in that child order.
void BuildLevelList(MenuBuild& b, GameObject* root, const std::string& prefix, std::vector<Ref<Button>>& buttons,
                    std::vector<Ref<GameObject>>& sets) {
  for (int s = 0; s < kLevelSets; ++s) {
    // Only the first set starts visible; the arrows of the level panel page through the rest.
    GameObject* set = b.ui.Panel(root, prefix + "Set" + std::to_string(s), {0, 0, 1500, 600}, s == 0);
    sets.push_back(set);
    for (int i = 0; i < kLevelsPerSet; ++i) {
      // Level numbers start at 1 and run on across sets: set 2, position 3 gives 2 * 8 + 3 + 1 =
      // 20.
      const int level = s * kLevelsPerSet + i + 1;
      // Positions 0 to 3 form the upper row and 4 to 7 the lower. Position 5 falls in column 1, so
      // x = -525 + 350 = -175 and y = -150.
      const Rect rect{-525.0f + 350.0f * static_cast<float>(i % 4), i < 4 ? 150.0f : -150.0f, 260, 260};
      Button* button = MenuButton(b, set, prefix + "Level" + std::to_string(level), std::to_string(level), rect,
                                  "levelSelected", level);
      // Levels start locked: the button is disabled and its cover visible until the menu applies
      // the saved progress. The cover sends the same levelSelected with the same number, so the
      // menu has to tell a locked choice from an open one.
      button->interactable = false;
      GameObject* o = button->gameObject();
      // The cover is a button of its own, so a locked level can still be chosen (and offered by video).
      GameObject* lock = LoggedMenuButton(b, o, "Lock", prefix + "Level" + std::to_string(level) + "Locked", "",
                                          {0, 0, 260, 260}, "levelSelected", level)
                             ->gameObject();
      // The icon is a child of the cover, so it can show only while the cover does, and it starts
      // hidden even though the cover is visible.
      Mark(b, lock, "LockIcon", "lock_icon", {0, 0, 100, 100}, false);
      Mark(b, o, "NextMark", "level_next", {0, -100, 200, 50}, false);
      // A badge in the corner: the level's number stays readable.
      GameObject* done = Mark(b, o, "CompletedMark", "level_done", {92, -92, 70, 70}, false);
      auto* shine = done->AddComponent<Animation>();
      shine->clipName = "level_done_shine";
      shine->loop = true;
      Mark(b, o, "Highlight", "level_highlight", {0, 0, 290, 290}, false);
      Mark(b, o, "Stars", "level_stars", {0, 100, 200, 60}, false);
      // Buttons are added in level order, so in a list that starts empty level n is found at index
      // n - 1. Sets are likewise stored by set index.
      buttons.push_back(button);
    }
  }
}

// The level buttons of one mode are built the first time they are needed (the
// level panel shown in that mode, or the menu reaching for them); the menu
// then gives them the state it set up while they did not exist yet.
void LevelListOnDemand(MenuBuild& b, GameObject* root, const std::string& prefix, bool impossible) {
  // The closure may run long after the scene is built, so it copies the prefix and the mode flag
  // and reaches the menu through a Ref. The arrows are not part of this content; they are created
  // with the panel.
  root->SetContentBuild([prefix, impossible, menu = Ref<MainMenu>(b.menu), target = b.target](GameObject& self) {
    MainMenu* m = menu.Get();
    if (!m) return;
    MenuBuild build{self.engine(), UiBuilder(self.engine()), m, target};
    // The flag picks the menu's own button and set lists, which are filled in place through
    // references.
    BuildLevelList(build, &self, prefix, impossible ? m->Impossible_levels : m->Mega_levels,
                   impossible ? m->Impossible_levels_set : m->Mega_levels_set);
    // Has to come after BuildLevelList, because the menu applies lock, star and selection state to
    // buttons that must already be in its lists. The argument is the mode number selectMode also
    // uses: 0 for mega ramps, 1 for impossible tracks.
    m->LevelButtonsBuilt(impossible ? 1 : 0);
  });
}

// Both modes use this with the same content; only the object name and the logged screen name
// differ. The popup object is made at once because the menu keeps a pointer to it.
GameObject* LockedPopup(MenuBuild& b, GameObject* parent, const std::string& name, const std::string& screenName) {
  GameObject* popup = b.ui.Panel(parent, name, {0, 0, 900, 560}, false);
  PanelLoggers::Popup(popup, screenName);
  ContentOnShow(b, popup, [](MenuBuild& late, GameObject* shown) {
    late.ui.Label(shown, "Message", "This level is locked. Watch a video to play it once.", {0, 120, 820, 160});
    // No level number is passed, so the menu must already know which level is meant. The press on
    // the lock cover supplies it through levelSelected.
    VideoButton(late, shown, "TryLevelButton", "WATCH VIDEO", {-200, -150, 320, 120}, late.target,
                "unlock_selected_level", "level_trial_video");
    MenuButton(late, shown, "CloseButton", "CLOSE", {200, -150, 320, 120}, "close_levels_popups");
  });
  return popup;
}

void BuildLevelsPanel(MenuBuild& b, GameObject* canvas) {
  GameObject* panel = b.ui.Panel(canvas, "LevelsPanel", {0, 0, 1920, 1080, UiAnchor::Stretch}, false);
  b.menu->levels = panel;
  PanelLoggers::Screen(panel, "LevelSelection");
  b.ui.Label(panel, "Title", "SELECT LEVEL", {0, 420, 800, 100});
  Coins(b, panel);

  GameObject* mega = b.ui.Panel(panel, "LevelsMega", {0, 0, 1700, 700});
  b.menu->Levels_Mega = mega;
  b.menu->Mega_left_errow = MenuButton(b, mega, "MegaLeftArrow", "<", {-800, 0, 120, 200}, "left_mega")->gameObject();
  b.menu->Mega_right_errow = MenuButton(b, mega, "MegaRightArrow", ">", {800, 0, 120, 200}, "right_mega")->gameObject();
  LevelListOnDemand(b, mega, "Mega", false);

  // Occupies the same area as the mega list, so just one of the two may be visible at a time; this
  // one starts hidden.
  GameObject* impossible = b.ui.Panel(panel, "LevelsImpossible", {0, 0, 1700, 700}, false);
  b.menu->Levels_impossible = impossible;
  b.menu->Imp_left_errow =
      MenuButton(b, impossible, "ImpLeftArrow", "<", {-800, 0, 120, 200}, "left_Impossible")->gameObject();
  b.menu->Imp_right_errow =
      MenuButton(b, impossible, "ImpRightArrow", ">", {800, 0, 120, 200}, "right_Impossible")->gameObject();
  LevelListOnDemand(b, impossible, "Imp", true);

  b.menu->PlayButton =
      MenuButton(b, panel, "LevelPlayButton", "NEXT", {700, -350, 300, 120}, "LevelSelected_PlayButton")->gameObject();
  panel->AddComponent<Disable_SelectButton>()->_SelectButton = b.menu->PlayButton;
  // Leaving the panel stops the level marks and takes the play button away.
  MenuButton(b, panel, "LevelsBackButton", "BACK", {-800, 440, 200, 100}, "levels_back")
      ->onClick.AddListener(BoundCall(b.target, "hide_animation_levels"));
  b.menu->level_isLocked_popup = LockedPopup(b, panel, "LevelLockedPopup", "LevelLocked");
  b.menu->level_isLocked_popup_impossible =
      LockedPopup(b, panel, "LevelLockedPopupImpossible", "ImpossibleLevelLocked");
}

// --- Vehicle screen ----------------------------------------------------------------------------

void RatingBar(MenuBuild& b, GameObject* parent, const std::string& what, float y, Ref<Image>& bar, Ref<Text>& text) {
  // Label, bar and percentage are laid out side by side: the bar covers x from -150 to 250 and the
  // percentage 260 to 400. The bar and text are written through the reference parameters straight
  // into the screen's fields, so each call must be given the matching pair.
  b.ui.Label(parent, what + "Label", what, {-300, y, 260, 60});
  bar = b.ui.Picture(parent, what + "Bar", "rating_fill", {50, y, 400, 40});
  text = b.ui.Label(parent, what + "Percent", "0%", {330, y, 140, 60});
}

// Runs on the first showing of the vehicle screen and expects vehicleInfo_List, prices and
// activeObjectIdx to be set by then. Most buttons go to VehicleSelection through the local helper;
// MenuButton is used where the menu itself must act, as for BACK.
void FillVehicleScreen(MenuBuild& b, VehicleSelection* screen) {
  GameObject* panel = screen->gameObject();
  Ref<Component> target(screen);
  auto button = [&](GameObject* parent, const std::string& name, const std::string& label, Rect rect,
                    const std::string& op) {
    return b.ui.ButtonTo(parent, name, label, rect, PanelLoggers::Click(parent, PanelLoggers::ButtonName(name)), target,
                         op);
  };
  b.ui.Label(panel, "Title", "SELECT VEHICLE", {0, 440, 800, 100});
  // Made by hand instead of with Coins because two owners need it: the vehicle screen as
  // totalEarningTxt and the menu in its list of balance labels. It reads "0" until one of them
  // updates it.
  Text* coins = b.ui.Label(panel, "Coins", "0", {780, 480, 280, 80});
  screen->totalEarningTxt = coins;
  b.menu->earnings.push_back(coins);
  // An empty vehicle list is allowed, and a default VehicleInfo then supplies the name. The price
  // label below makes the same allowance.
  const VehicleInfo first = screen->vehicleInfo_List.empty() ? VehicleInfo{} : screen->vehicleInfo_List.front();
  screen->vehicle_name = b.ui.Label(panel, "VehicleName", first.name, {0, 330, 800, 100});

  GameObject* pictures = b.ui.Panel(panel, "Pictures", {-500, 0, 500, 300});
  for (int i = 0; i < static_cast<int>(screen->vehicleInfo_List.size()); ++i) {
    GameObject* picture =
        b.ui.Picture(pictures, "VehiclePicture" + std::to_string(i), "vehicle_" + std::to_string(i), {0, 0, 500, 300})
            ->gameObject();
    // Follows the same index as the garage models, so the picture and the model shown first are of
    // the same vehicle.
    picture->SetActive(i == screen->activeObjectIdx);
    screen->vehicleimages.push_back(picture);
  }

  GameObject* spec = b.ui.Panel(panel, "CarSpec", {550, 60, 800, 400});
  screen->carSpecParent = spec;
  RatingBar(b, spec, "Speed", 120, screen->speed, screen->speedPercantage);
  RatingBar(b, spec, "Acceleration", 40, screen->acceleration, screen->accelPercantage);
  RatingBar(b, spec, "Handling", -40, screen->handling, screen->handlingPercantage);
  RatingBar(b, spec, "Grip", -120, screen->grip, screen->gripPercantage);

  screen->leftButton = button(panel, "LeftArrow", "<", {-860, 0, 120, 200}, "LeftFun");
  screen->rightButton = button(panel, "RightArrow", ">", {-140, 0, 120, 200}, "RightFun");

  Button* play = button(panel, "PlayButton", "PLAY", {700, -330, 300, 120}, "Play");
  // One press reaches two components: VehicleSelection handles "Play" first, then the menu gets
  // store_race. Dropping either listener would leave half of the step undone.
  play->onClick.AddListener(BoundCall(b.target, "store_race"));
  screen->playButton = play;

  GameObject* offers = b.ui.Panel(panel, "BuyOptions", {400, -330, 900, 140});
  // Despite its name, `buybutton` is the whole options panel. Hiding it takes the video button,
  // the video count and the price away as well.
  screen->buybutton = offers;
  Button* buy = button(offers, "BuyButton", "BUY", {-200, 0, 300, 120}, "Buy");
  // The balance labels of the other panels follow a purchase too.
  buy->onClick.AddListener(BoundCall(b.target, "update_earnings"));
  button(offers, "WatchVideoButton", "VIDEO", {150, 0, 300, 120}, "showWatchVideoPanel");
  screen->watch_videos_For_this_car = b.ui.Label(offers, "VideosWatched", "0", {360, 0, 100, 80});
  // Below the picture, the price goes with the buy options (a locked vehicle);
  // an owned one says so in its place, with the play button that comes with it.
  screen->priceText = b.ui.Label(offers, "Price", screen->prices.empty() ? "0" : std::to_string(screen->prices.front()),
                                 {-900, 120, 300, 80});
  // Placed relative to the play button so that it lands exactly where the price does: 700 - 1200 =
  // -500 and -330 + 120 = -210, against 400 - 900 = -500 and -330 + 120 = -210 for the price.
  // Moving either parent means correcting the offset here or there.
  b.ui.Label(play->gameObject(), "Owned", "OWNED", {-1200, 120, 300, 80});
  screen->lockSprite = Mark(b, panel, "Lock", "vehicle_lock", {-500, 0, 160, 160}, false);

  MenuButton(b, panel, "BackButton", "BACK", {-800, 440, 200, 100}, "stor_back")
      ->onClick.AddListener(PlacementCall(&AllAdsController::ShopBack_Interstitial));

  GameObject* cash = b.ui.Panel(panel, "InsufficientCashPopup", {0, 0, 900, 500}, false);
  screen->insuficientCash = cash;
  PanelLoggers::Popup(cash, "InsufficientCash");
  b.ui.Label(cash, "Message", "Not enough coins", {0, 100, 800, 120});
  button(cash, "OkButton", "OK", {0, -120, 280, 120}, "inSufficientCashCancel");

  GameObject* video = b.ui.Panel(panel, "VehicleVideoPanel", {0, 0, 1000, 600}, false);
  screen->watchVideoPanel = video;
  PanelLoggers::Popup(video, "VehicleOffer");
  // The video counts are literal text. If the number needed to unlock a vehicle changes, this
  // sentence has to be changed with it.
  b.ui.Label(video, "Offer", "Unlock with 3 videos, or try it once with 1", {0, 180, 780, 100});
  VideoButton(b, video, "UnlockVideoButton", "UNLOCK", {-220, -60, 340, 140}, target, "watch_video_for_unlock_car",
              "vehicle_unlock_video");
  VideoButton(b, video, "TryVideoButton", "TRY ONCE", {220, -60, 340, 140}, target, "watch_video_for_try_car",
              "vehicle_try_video");
  button(video, "CloseButton", "X", {450, 250, 100, 100}, "closeWatchVideoPanel");
}

void BuildVehicleScreen(MenuBuild& b, VehicleSelection* screen) {
  PanelLoggers::Screen(screen->gameObject(), "VehicleSelection");
  // Two owners can vanish before the first showing: ContentOnShow checks the menu, and the Ref
  // here checks the vehicle screen. The panel argument is ignored because FillVehicleScreen takes
  // the panel from the screen.
  ContentOnShow(b, screen->gameObject(), [screen = Ref<VehicleSelection>(screen)](MenuBuild& late, GameObject*) {
    if (VehicleSelection* s = screen.Get()) FillVehicleScreen(late, s);
  });
}

// --- Popups, loading screen, ad-break overlay ------------------------------------------------

GameObject* Popup(MenuBuild& b, GameObject* canvas, const std::string& name, const std::string& message) {
  // These popups have no button of their own, so closing them is up to the code that shows them.
  GameObject* popup = b.ui.Panel(canvas, name, {0, 0, 900, 400}, false);
  b.ui.Label(popup, "Message", message, {0, 0, 820, 200});
  return popup;
}

void BuildLoadingScreens(MenuBuild& b, GameObject* canvas) {
  GameObject* screen = b.ui.Panel(canvas, "LoadingScreen", {0, 0, 1920, 1080, UiAnchor::Stretch}, false);
  // The component exists from the start, but it has no bar or percentage until the content is
  // built. Both are handed over together at the end of the fill.
  auto* bar = screen->AddComponent<loading>();
  ContentOnShow(b, screen, [bar = Ref<loading>(bar)](MenuBuild& late, GameObject* shown) {
    late.ui.Label(shown, "Title", "LOADING", {0, 200, 1000, 160});
    Slider* slider = late.ui.Bar(shown, "Bar", 0, 100, 0, {0, -300, 1000, 60});
    // Limits the bar to whole steps from 0 to 100, in keeping with a percentage.
    slider->SetWholeNumbers(true);
    Text* percentage = late.ui.Label(shown, "Percentage", "0%", {0, -380, 300, 80});
    if (loading* l = bar.Get()) {
      l->bar = slider;
      l->percentage = percentage;
    }
  });
  b.menu->loading = screen;

  GameObject* overlay = b.ui.Panel(canvas, "LoadingForAds", {0, 0, 1920, 1080, UiAnchor::Stretch}, false);
  auto* adBreak = overlay->AddComponent<Loading_for_ads>();
  ContentOnShow(b, overlay, [adBreak = Ref<Loading_for_ads>(adBreak)](MenuBuild& late, GameObject* shown) {
    late.ui.Label(shown, "Title", "LOADING", {0, 100, 1000, 160});
    // The range ends at 101 and not at 100 as on the loading screen, so a value of 100 leaves the
    // bar a hair short of full, at about 99 percent of its length.
    Slider* slider = late.ui.Bar(shown, "Bar", 0, 101, 0, {0, -300, 1000, 60});
    Text* percentage = late.ui.Label(shown, "Percentage", "0%", {0, -380, 300, 80});
    if (Loading_for_ads* l = adBreak.Get()) {
      l->bar = slider;
      l->percentage = percentage;
    }
  });
  b.menu->Loading_ForADs = overlay;
}

// A link with no configured address becomes an empty string. The privacy policy is read from the
// "/urls" section, while the others come from "/menu_links".
void ConfigureLinks(MainMenu* menu) {
  menu->rateUsUrl = GameConfig::String("/menu_links/rate_us", "");
  menu->moreAppsUrl = GameConfig::String("/menu_links/more_apps", "");
  menu->privacyPolicyUrl = GameConfig::String("/urls/privacy_policy", "");
  menu->taxiUrl = GameConfig::String("/menu_links/taxi", "");
  menu->parkingUrl = GameConfig::String("/menu_links/parking", "");
  menu->shootingUrl = GameConfig::String("/menu_links/shooting", "");
  menu->speedUrl = GameConfig::String("/menu_links/speed_test", "");
  menu->driftUrl = GameConfig::String("/menu_links/drift", "");
}

}  // namespace

// Hands the catalog builder functions by scene name; nothing is built at this point. The names
// must match those used when a scene is loaded.
void RegisterMenuScenes(SceneCatalog& catalog) {
  catalog.Add(SceneNames::MainMenu, BuildMainMenuScene);
  catalog.Add(SelectionSceneNames::ModeSelection, BuildModeSelectionScene);
  catalog.Add(SelectionSceneNames::LevelSelection, BuildLevelSelectionScene);
}

// Builds the whole scene in dependency order. The menu comes before all builders that write to its
// fields, the audio before the vehicle screen that borrows the music source, and the canvas before
// its panels. The local MenuBuild ends with this function, so nothing that runs later may refer to
// it.
void BuildMainMenuScene(Engine& engine) {
  AddAdPlacement(engine, {.watchConnection = true});
  auto* menu = engine.CreateObject("MainMenu")->AddComponent<MainMenu>();
  MenuBuild b{engine, UiBuilder(engine), menu, Ref<Component>(menu)};
  ConfigureLinks(menu);
  BuildAudio(b);

  GameObject* canvas = b.ui.Canvas("Canvas");
  // The console gives a tester coins without a video; no player's button does.
  AddDebugSwitch(canvas)->_commands.push_back({"+500 COINS", BoundCall(b.target, "Fivekad")});
  BuildMainPanel(b, canvas);
  BuildModePanel(b, canvas);
  BuildDayNightPanel(b, canvas);
  BuildLevelsPanel(b, canvas);

  GameObject* storePanel = b.ui.Panel(canvas, "VehicleScreen", {0, 0, 1920, 1080, UiAnchor::Stretch}, false);
  auto* screen = storePanel->AddComponent<VehicleSelection>();
  // The call fills the component's price list through the reference while its result becomes the
  // vehicle list, which keeps the two in step. It must precede BuildGarage, which takes its model
  // count from that list.
  screen->vehicleInfo_List = ConfiguredVehicles(screen->prices);
  screen->soundAudioSource = AddSource(engine, storePanel, "StoreClick", "button_click", 0.15, false, false);
  // Shares the menu's music source instead of adding a second, so both screens act on the same
  // music.
  screen->musicAudioSource = menu->musicAudioSource;
  menu->store = storePanel;
  BuildGarage(b, screen, static_cast<int>(screen->vehicleInfo_List.size()));
  BuildVehicleScreen(b, screen);

  BuildSettingsPanel(b, canvas);
  BuildSidePanels(b, canvas);
  BuildDailyRewardPanel(b, canvas);
  menu->rewarded_popup = Popup(b, canvas, "RewardedPopup", "+" + std::to_string(MainMenu::kCoinVideoReward) + " coins");
  menu->vehicle_try_popup = Popup(b, canvas, "VehicleTryPopup", "Vehicle unlocked for the next level");
  menu->level_try_popup = Popup(b, canvas, "LevelTryPopup", "Level unlocked for one try");
  BuildLoadingScreens(b, canvas);
  AddRenderPipelineSettings(engine);
  // Woken after the menu, so an owed coin video or level trial shows on a started menu.
  engine.CreateObject("GrantReward")->AddComponent<grantreward>();
}

}  // namespace stunt
