/*
 * Builds the canvas of a driving level and points the fields of GamePlayManager at its pieces, so
 * the manager is the state shared by everything here. Build runs once per scene and creates the
 * panels in drawing order, later ones over earlier ones. The countdown, HUD, pause and settings
 * panels are filled at once; the result and offer panels and the popups start as empty frames,
 * filled by a fresh builder when they first show or when a field pointing into them is read.
 * Buttons reach the manager through operation names held in strings, so a renamed operation has to
 * be renamed here too.
 */
#include "scenes/gameplay_hud_builder.h"

#include "ad_policy/all_ads_controller.h"
#include "analytics/firebase_general_events.h"
#include "game/game_play_manager.h"
#include "game/loading.h"
#include "game/loading_for_ads.h"
#include "game/set_time_scale.h"
#include "menus/getcolor.h"
#include "menus/rotatebtn.h"
#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/packages/vehicle_ui_controller.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "rewards/xmulti_script.h"
#include "scenes/ad_placement_builder.h"
#include "scenes/render_pipeline_builder.h"
#include "scenes/reward_panels.h"

namespace stunt {
namespace {

// Both offer lists, on the complete panel and on the offer panel, have this many entries. Entry i
// shows the picture "car" plus i + 1, so Offer0 shows car1 and Offer9 shows car10; a larger count
// needs pictures that continue the series.
constexpr int kOffers = 10;
constexpr int kMultiplierMarks = GamePlayManager::kMultiplierMarks;
constexpr UiBuilder::Rect kFullScreen{0, 0, 1920, 1080, UiAnchor::Stretch};

}  // namespace

// The order of calls matters twice. Later children draw over earlier ones, which is why the blank
// screen follows the flash and the loading screens come last. The gift box countdown reads
// manager_.Gift_box, which Hud sets, so it has to come after Hud.
void GameplayHudBuilder::Build() {
  GameObject* canvas = ui_.Canvas("Canvas");
  Countdown(canvas);
  Hud(canvas);
  PausePanel(canvas);
  SettingsPanel(canvas);
  ResultPanels(canvas);
  OfferPanel(canvas);
  // The reward and revive panels' countdowns come with those panels' content.
  AddGiftBoxCountdown(engine_, manager_.Gift_box ? manager_.Gift_box->gameObject() : nullptr);
  AddMultiplierPanel(engine_, canvas);

  Image* flash = ui_.Picture(canvas, "CameraFlash", "white", kFullScreen);
  flash->gameObject()->AddComponent<Animator>();
  // Writes the flash's colour while it shows, to tune its fade.
  flash->gameObject()->AddComponent<getcolor>();
  flash->gameObject()->SetActive(false);
  manager_.cameraFlash = flash->gameObject();

  // Drawn over everything but the loading screens: the countdown's cuts.
  Image* blank = ui_.Picture(canvas, "BlankScreen", "black", kFullScreen);
  blank->color = Color::Black();
  blank->gameObject()->SetActive(false);
  manager_.blank_screen = blank->gameObject();

  LoadingScreens(canvas);
  AddRenderPipelineSettings(engine_);
}

// Makes a button that runs an operation of the manager. The click log is taken from the parent the
// button sits on, so the parent decides under which panel a press is reported. The optional
// argument is passed along with the operation, as the settings panel does with its choice index.
GameObject* GameplayHudBuilder::ButtonTo(GameObject* parent, const std::string& name, const std::string& label,
                                         UiBuilder::Rect rect, const std::string& operation,
                                         std::optional<int> argument) {
  // The logged name is derived from the object name, so renaming a button object also affects what
  // its presses are logged as.
  Action click = PanelLoggers::Click(parent, PanelLoggers::ButtonName(name));
  return ui_.ButtonTo(parent, name, label, rect, std::move(click), Ref<Component>(&manager_), operation, argument)
      ->gameObject();
}

// Differs from ButtonTo in its log: the click name is given separately from the object name, and
// the video name and kind go with it. That lets objects share a name and still be told apart in
// the log, as the GET buttons do with GetCar1, GetCar2 and so on.
GameObject* GameplayHudBuilder::VideoButtonTo(GameObject* parent, const std::string& name, const std::string& click,
                                              const std::string& label, UiBuilder::Rect rect,
                                              const std::string& operation, const std::string& video,
                                              PanelLoggers::Video kind, std::optional<int> argument) {
  Action log = PanelLoggers::VideoClick(parent, click, video, kind);
  return ui_.ButtonTo(parent, name, label, rect, std::move(log), Ref<Component>(&manager_), operation, argument)
      ->gameObject();
}

// Starts hidden and is returned so that the caller can store it in one of the manager's lists. The
// default size of 280 by 130 leaves a rim of 10 on each side of a 260 by 110 button; a button of
// another size needs its own rect.
GameObject* GameplayHudBuilder::Glow(GameObject* parent, UiBuilder::Rect rect) {
  GameObject* glow = ui_.Picture(parent, "Glow", "glow", rect)->gameObject();
  glow->SetActive(false);
  return glow;
}

// Defers a panel's content. The callback must not capture this: the scene builder uses a temporary
// GameplayHudBuilder that is gone once Build returns, long before a panel shows. It therefore
// keeps only the fill function and a Ref to the manager, and makes a new builder when it runs. If
// the manager no longer exists by then, the holder stays empty.
void GameplayHudBuilder::BuildWhenShown(GameObject* holder, Fill fill) {
  holder->SetContentBuild([fill = std::move(fill), owner = Ref<GamePlayManager>(&manager_)](GameObject& self) {
    GamePlayManager* manager = owner.Get();
    if (!manager) return;
    GameplayHudBuilder builder(self.engine(), *manager);
    fill(builder, self);
  });
}

GameObject* GameplayHudBuilder::Popup(GameObject* canvas, const std::string& name, const std::string& message,
                                      Fill more) {
  // The frame exists at once, so the manager can hold it and switch it on; the message and extras
  // wait for the first showing.
  GameObject* popup = ui_.Panel(canvas, name, {0, 0, 900, 400}, false);
  // The message is captured by value because the caller's string may be a temporary that has ended
  // by the time the popup shows. An empty `more` tests false, which leaves a popup with just its
  // message.
  BuildWhenShown(popup, [message, more = std::move(more)](GameplayHudBuilder& ui, GameObject& self) {
    ui.ui_.Label(&self, "Message", message, {0, 0, 800, 200});
    if (more) more(ui, self);
  });
  return popup;
}

void GameplayHudBuilder::Countdown(GameObject* canvas) {
  GameObject* panel = ui_.Panel(canvas, "CounterPanelStart", kFullScreen);
  manager_.counterPanelStart = panel;
  PanelLoggers::Screen(panel, "LevelStart");
  // The four labels share one place and start hidden, so they are meant to be shown one at a time.
  // Their order in allTimerCount is the counting order: index 0 is "3" and index 3 is "GO".
  for (const char* number : {"3", "2", "1", "GO"}) {
    Text* label = ui_.Label(panel, std::string("Count") + number, number, {0, 150, 500, 300});
    label->fontSize = 200;
    label->gameObject()->SetActive(false);
    manager_.allTimerCount.emplace_back(label->gameObject());
  }
  GameObject* skip =
      ButtonTo(panel, "SkipButton", "SKIP", {-120, -80, 220, 110, UiAnchor::TopRight}, "skipCounterScene");
  skip->SetActive(false);
  manager_.skipbuttonf = skip;
}

void GameplayHudBuilder::Hud(GameObject* canvas) {
  GameObject* hud = ui_.Panel(canvas, "Gameplay", kFullScreen, false);
  hud->AddComponent<CanvasGroup>();
  manager_.gameplay = hud;
  PanelLoggers::Screen(hud, "Gameplay");

  // Pausing is an ad place: an interstitial, and the rectangle while the pause panel is up.
  Button* pause =
      ButtonTo(hud, "PauseButton", "II", {90, -80, 120, 120, UiAnchor::TopLeft}, "Pause")->GetComponent<Button>();
  // Both ad calls are added after the button's own Pause operation. The rectangle shown here is
  // taken down by the resume, restart and home buttons in PausePanel, using the same kRectangle
  // value, so the two places have to change together.
  pause->onClick.AddListener(PlacementCall(&AllAdsController::LevelPause_Interstitial));
  pause->onClick.AddListener(PlacementCall(&AllAdsController::ShowMrecBanner, AllAdsController::kRectangle));
  ButtonTo(hud, "SettingsButton", "SET", {230, -80, 120, 120, UiAnchor::TopLeft}, "setting_control");
  GameObject* levelNum = ui_.Panel(hud, "LevelNum", {0, -70, 420, 100, UiAnchor::Top});
  ui_.Label(levelNum, "Label", "LEVEL : 1", {0, 0, 420, 100});
  manager_.levelNum = levelNum;

  // The HUD's respawn goes through the scene's spawn event (wired to respawnCar).
  GameObject* respawn =
      ButtonTo(hud, "RespawnButton", "", {-90, -80, 140, 140, UiAnchor::TopRight}, "GamePlaySpawn_Button");
  manager_.respawnButton = respawn->GetComponent<Button>();
  manager_.respawn_count = ui_.Label(respawn, "Count", "0", {38, 38, 56, 56});
  manager_.respawn_text = ui_.Label(respawn, "RespawnText", "RESPAWN", {0, -90, 200, 50})->gameObject();
  manager_.respawn_ad = ui_.Picture(respawn, "RespawnAd", "video_icon", {-22, -18, 64, 64})->gameObject();

  GameObject* skipLevel =
      VideoButtonTo(hud, "SkipLevelButton", "SkipLevel", "SKIP LEVEL", {-120, -240, 220, 110, UiAnchor::TopRight},
                    "skip_this_level", "skip_level_video", PanelLoggers::Video::Plain);
  manager_.skip_level_button = skipLevel;
  GameObject* gift = VideoButtonTo(hud, "GiftBox", "GiftBox", "GIFT", {-120, -430, 160, 160, UiAnchor::TopRight},
                                   "watchRewardVideo", "gift_box_video", PanelLoggers::Video::Coins);
  ui_.Picture(gift, "Rays", "gift_rays", {0, 0, 220, 220})->gameObject()->AddComponent<rotatebtn>();
  // Hidden at first. The manager keeps the Button rather than the object, so Build goes back
  // through gameObject() to attach the countdown.
  gift->SetActive(false);
  manager_.Gift_box = gift->GetComponent<Button>();

  DrivingControls(hud);
}

void GameplayHudBuilder::DrivingControls(GameObject* hud) {
  // Makes a picture with a VehicleUiController on it, not a Button, so these controls have no
  // click log. The name serves both as object name and as picture name: renaming a control also
  // changes the picture it asks for.
  auto control = [&](const std::string& name, VehicleUiController::Role role, UiBuilder::Rect rect) {
    Image* image = ui_.Picture(hud, name, name, rect);
    auto* c = image->gameObject()->AddComponent<VehicleUiController>();
    c->role = role;
    return c;
  };
  manager_.rightbuttoncontrol =
      control("GasButton", VehicleUiController::Role::Gas, {-150, 250, 220, 220, UiAnchor::BottomRight})->gameObject();
  control("BrakeButton", VehicleUiController::Role::Brake, {-400, 230, 180, 180, UiAnchor::BottomRight});
  control("LeanBackButton", VehicleUiController::Role::SteerLeft, {150, 230, 180, 180, UiAnchor::BottomLeft});
  control("LeanForwardButton", VehicleUiController::Role::SteerRight, {360, 230, 180, 180, UiAnchor::BottomLeft});
  control("SteeringWheel", VehicleUiController::Role::SteeringWheel, {0, 250, 220, 220, UiAnchor::Bottom});

  // Nitro has no driving role; it works through the press and release events instead. The two
  // belong together: without the release listener, NosUp would not be called when the finger
  // lifts.
  VehicleUiController* nitro =
      control("NitroButton", VehicleUiController::Role::None, {-400, 450, 180, 180, UiAnchor::BottomRight});
  nitro->onPress.AddListener(BoundCall(Ref<Component>(&manager_), "NosDown"));
  nitro->onRelease.AddListener(BoundCall(Ref<Component>(&manager_), "NosUp"));
}

// Filled at once, unlike the result panels: its slider and glow fields are not tied to the panel
// with BuiltBy, so a read before the first showing would not trigger a build.
void GameplayHudBuilder::PausePanel(GameObject* canvas) {
  GameObject* panel = ui_.Panel(canvas, "LevelPausePanel", kFullScreen, false);
  manager_.levelPausePanel = panel;
  PanelLoggers::Popup(panel, "Pause");
  ui_.Label(panel, "Title", "PAUSED", {0, 380, 600, 120});
  // The rectangle ad shown with the panel stands at the bottom left: the
  // buttons keep clear of that corner.
  for (GameObject* leave : {ButtonTo(panel, "ResumeButton", "RESUME", {0, 220, 420, 120}, "Resume"),
                            ButtonTo(panel, "RestartButton", "RESTART", {-20, -340, 380, 120}, "Restart"),
                            ButtonTo(panel, "HomeButton", "HOME", {400, -340, 380, 120}, "mainMenu")}) {
    // Every button that leaves the panel must hide the rectangle ad that the pause button showed;
    // a further way out added here needs the same listener, or the ad stays over the game.
    leave->GetComponent<Button>()->onClick.AddListener(
        PlacementCall(&AllAdsController::HideMrecBanner, AllAdsController::kRectangle));
  }

  ui_.Label(panel, "MasterLabel", "VOLUME", {-420, 60, 300, 80});
  // Both sliders run from 0 to 1 and start at 1.
  manager_.master_volume = ui_.Bar(panel, "MasterVolume", 0, 1, 1, {170, 60, 680, 60});
  ui_.Label(panel, "MusicLabel", "MUSIC", {-420, -60, 300, 80});
  manager_.music_volume = ui_.Bar(panel, "MusicVolume", 0, 1, 1, {170, -60, 680, 60});

  GameObject* volumeOn = ButtonTo(panel, "VolumeOnButton", "SOUND ON", {-300, -200, 260, 110}, "VolumeOn");
  GameObject* volumeOff = ButtonTo(panel, "VolumeOffButton", "SOUND OFF", {-20, -200, 260, 110}, "VolumeOf");
  // The order is on first, off second, so index 0 is the glow of the "on" button. The music pair
  // below keeps the same order.
  manager_.volumeGlow = {Glow(volumeOn), Glow(volumeOff)};
  GameObject* musicOn = ButtonTo(panel, "MusicOnButton", "MUSIC ON", {260, -200, 260, 110}, "MusicOn");
  GameObject* musicOff = ButtonTo(panel, "MusicOffButton", "MUSIC OFF", {540, -200, 260, 110}, "MusicOff");
  manager_.musicglow = {Glow(musicOn), Glow(musicOff)};
}

void GameplayHudBuilder::SettingsPanel(GameObject* canvas) {
  GameObject* panel = ui_.Panel(canvas, "SettingPanel", kFullScreen, false);
  manager_.setting_panel = panel;
  PanelLoggers::Popup(panel, "GameplaySettings");
  ui_.Label(panel, "Title", "CONTROLS", {0, 380, 600, 120});
  const char* names[] = {"ButtonsControl", "WheelControl", "TiltControl"};
  const char* labels[] = {"BUTTONS", "WHEEL", "TILT"};
  // One index ties the three parts together: it picks the name and label, is the argument of
  // SetMobileController, and is the position of the glow in manager_.controls. The x position is
  // -400 + 400 * i, so BUTTONS stands at -400, WHEEL at 0 and TILT at 400. Reordering the names
  // changes which number each choice sends.
  for (int i = 0; i < 3; ++i) {
    GameObject* choice = ButtonTo(panel, names[i], labels[i], {-400.0f + 400.0f * static_cast<float>(i), 60, 300, 200},
                                  "SetMobileController", i);
    manager_.controls.emplace_back(Glow(choice, {0, 0, 330, 230}));
  }
  ButtonTo(panel, "CloseButton", "OK", {0, -350, 380, 120}, "hide_controls");
}

void GameplayHudBuilder::ResultPanels(GameObject* canvas) {
  // Each result panel's content is built the first time the panel shows, or
  // when the controller (or a test, or a script) reads a field that points
  // into it.
  GameObject* ads = ui_.Panel(canvas, "ads_panel", kFullScreen, false);
  manager_.ads_panel = ads;
  PanelLoggers::Popup(ads, "LevelReward");
  // A field that a content function fills has to be tied to its panel here; until the content is
  // built it points at nothing, and BuiltBy is what lets a read of it start the build. When a
  // content function begins to set another field of this kind, add it to these lists. The loops
  // are separate because each list can hold pointers of one type only.
  for (ContentRef<Text>* field : {&manager_.current_earning, &manager_.total_earning}) field->BuiltBy(ads);
  for (ContentRef<Button>* field : {&manager_.doubleButton, &manager_.doubleRewardButton}) field->BuiltBy(ads);
  BuildWhenShown(ads, [](GameplayHudBuilder& ui, GameObject& self) { ui.RewardPanelContent(&self); });
  manager_.double_rewared_popup = Popup(canvas, "double_rewared_popup", "COINS DOUBLED!");

  GameObject* multiply = ui_.Panel(canvas, "xmulty_popup", kFullScreen, false);
  manager_.xmulty_popup = multiply;
  PanelLoggers::Popup(multiply, "Multiplier");
  // These fields have different types, so each is tied on its own. MultiplierPanelContent assigns
  // all of them.
  manager_.X_slider.BuiltBy(multiply);
  manager_.X_values.BuiltBy(multiply);
  for (ContentRef<Text>* field : {&manager_.multy_text, &manager_.multy_text1}) field->BuiltBy(multiply);
  manager_.multiplyButton.BuiltBy(multiply);
  manager_.nothanks_on_xmulti.BuiltBy(multiply);
  BuildWhenShown(multiply, [](GameplayHudBuilder& ui, GameObject& self) { ui.MultiplierPanelContent(&self); });
  manager_.xmult_rewarded_popup = Popup(canvas, "xmult_rewarded_popup", "COINS MULTIPLIED!");

  GameObject* complete = ui_.Panel(canvas, "LevelCompletePanel", kFullScreen, false);
  complete->AddComponent<Set_TimeScale>();
  PanelLoggers::Screen(complete, "LevelComplete");
  ShowsNativeAd(complete, kNativeBottomTemplate);
  manager_.LevelCompletePanel = complete;
  manager_.win_btns.BuiltBy(complete);
  manager_.offers_cars1.BuiltBy(complete);
  BuildWhenShown(complete, [](GameplayHudBuilder& ui, GameObject& self) { ui.CompletePanelContent(&self); });

  GameObject* fail = ui_.Panel(canvas, "levelFailPanel", kFullScreen, false);
  fail->AddComponent<Set_TimeScale>();
  PanelLoggers::Screen(fail, "LevelFail");
  manager_.levelFailPanel = fail;
  // Holds just a title, because the restart and home buttons stand in loose_btns, which is a child
  // of the canvas and not of this panel.
  BuildWhenShown(fail, [](GameplayHudBuilder& ui, GameObject& self) {
    ui.ui_.Label(&self, "Title", "LEVEL FAILED", {0, 350, 900, 150});
  });

  // Restart and home serve both result panels, drawn over whichever is up.
  GameObject* restartOrHome = ui_.Panel(canvas, "loose_btns", {0, -300, 1200, 120}, false);
  PanelLoggers::SubScreen(restartOrHome, "LevelEndButtons");
  BuildWhenShown(restartOrHome, [](GameplayHudBuilder& ui, GameObject& self) {
    ui.ButtonTo(&self, "RestartButton", "RESTART", {-250, 0, 300, 110}, "Restart");
    ui.ButtonTo(&self, "HomeButton", "HOME", {250, 0, 300, 110}, "mainMenu");
  });
  manager_.loose_btns = restartOrHome;

  GameObject* revive = ui_.Panel(canvas, "revive_panel", kFullScreen, false);
  manager_.revive_panel = revive;
  PanelLoggers::Popup(revive, "Revive");
  // The lambda captures nothing and works through `ui`, the builder made for this build. Using ui_
  // or manager_ of the outer builder here would reach an object that no longer exists.
  BuildWhenShown(revive, [](GameplayHudBuilder& ui, GameObject& self) {
    ui.ui_.Label(&self, "Title", "REVIVE?", {0, 300, 900, 150});
    ui.VideoButtonTo(&self, "ReviveButton", "Revive", "REVIVE", {0, -100, 420, 140}, "revive_panel_video_button",
                     "revive_video", PanelLoggers::Video::Plain);
    ui.ButtonTo(&self, "NoThanksButton", "NO THANKS", {0, -300, 300, 90}, "no_thanks_on_revive");
    AddPanelCountdown(ui.engine_, &self, false);
  });
  manager_.revived_popup = Popup(canvas, "revived_popup", "REVIVED!", [](GameplayHudBuilder& ui, GameObject& self) {
    // Drives on at once instead of waiting out the confirmation.
    ui.ButtonTo(&self, "GoButton", "GO", {0, -140, 260, 100}, "VehicleSpawn");
  });
  manager_.level_skipped_popup = Popup(canvas, "level_skipped_popup", "LEVEL SKIPPED!");
  // The text takes its amount from the manager's constant, so a changed gift amount shows here
  // without an edit.
  manager_.coins_aded = Popup(canvas, "coins_aded", "+" + std::to_string(GamePlayManager::kGiftBoxCoins) + " COINS");
}

// Runs as the content build of ads_panel and assigns the four fields that ResultPanels tied to it.
// The log of each button comes from `ads`, which got its popup logger when the frame was made.
void GameplayHudBuilder::RewardPanelContent(GameObject* ads) {
  // Each number says what it is: the countdown to the video that starts by
  // itself, the coins this level won, the balance.
  ui_.Label(ads, "CountdownCaption", "DOUBLE-COINS VIDEO STARTS IN", {0, 440, 1000, 70});
  ui_.Label(ads, "EarningCaption", "COINS WON", {-430, 150, 340, 80});
  manager_.current_earning = ui_.Label(ads, "current_earning", "0", {0, 150, 500, 120});
  ui_.Label(ads, "BalanceCaption", "BALANCE", {-430, 40, 340, 80});
  manager_.total_earning = ui_.Label(ads, "total_earning", "0", {0, 40, 500, 100});
  GameObject* doubleButton = VideoButtonTo(ads, "DoubleButton", "Double", "DOUBLE IT", {0, -150, 420, 140},
                                           "double_coins_videonew", "double_coins_video", PanelLoggers::Video::Coins);
  manager_.doubleButton = doubleButton->GetComponent<Button>();
  // The older variant doubles the win itself, so the multiplier works on the doubled coins.
  GameObject* doubleAll = ButtonTo(ads, "DoubleRewardButton", "DOUBLE ALL", {480, -150, 380, 140}, "double_reward");
  manager_.doubleRewardButton = doubleAll->GetComponent<Button>();
  ButtonTo(ads, "CloseButton", "NO THANKS", {0, -320, 300, 90}, "close_ads_panel");
  AddPanelCountdown(engine_, ads, true);
}

// Runs as the content build of xmulty_popup. The needle, the row of marks and the two number
// labels are separate pieces that the manager moves and writes through its fields.
void GameplayHudBuilder::MultiplierPanelContent(GameObject* multiply) {
  ui_.Label(multiply, "Title", "MULTIPLY YOUR COINS", {0, 430, 1000, 110});
  Slider* needle = ui_.Bar(multiply, "X_slider", 0, GamePlayManager::kNeedleTop, 0, {0, 200, 1200, 80});
  // The needle rests on whole steps only, from 0 to kNeedleTop.
  needle->SetWholeNumbers(true);
  manager_.X_slider = needle;
  GameObject* marks = ui_.Panel(multiply, "X_values", {0, 300, 1200, 100});
  // Mark i stands at -510 + 170 * i and reads i + 2: mark 0 is x2 at -510 and mark 3 is x5 at 0.
  // The multiplier of an entry in X_values is therefore its index plus 2. Start and step centre
  // the row for seven marks, so another count needs another start value.
  for (int i = 0; i < kMultiplierMarks; ++i) {
    GameObject* mark =
        ui_.Panel(marks, "x" + std::to_string(i + 2), {-510.0f + 170.0f * static_cast<float>(i), 0, 160, 100});
    ui_.Label(mark, "Value", "x" + std::to_string(i + 2), {0, 0, 160, 100});
    // Hidden at first, and created after the value so that it draws over it.
    ui_.Picture(mark, "Highlight", "glow", {0, 0, 160, 100})->gameObject()->SetActive(false);
    manager_.X_values.emplace_back(mark);
  }
  manager_.multy_text = ui_.Label(multiply, "multy_text", "0", {0, 40, 400, 100});
  // A press stops the needle first, so the video pays what the needle showed.
  Button* multiplyButton =
      ui_.ButtonTo(multiply, "MultiplyButton", "", {0, -150, 420, 140},
                   PanelLoggers::VideoClick(multiply, "Multiply", "multiplier_video", PanelLoggers::Video::Coins),
                   Ref<Component>(&manager_), "cancel_xmulti_invokes");
  multiplyButton->onClick.AddListener(BoundCall(Ref<Component>(&manager_), "x_multi_video"));
  // The press costs a video: the button carries the video mark beside its number.
  ui_.Picture(multiplyButton->gameObject(), "VideoIcon", "video_icon", {-175, 0, 50, 50});
  manager_.multiplyButton = multiplyButton;
  // A child of the panel, not of the button, centred on the button's own position of (0, -150).
  // The button has an empty label to leave room for it, and creating it later draws it on top.
  // Moving the button means moving this label as well.
  manager_.multy_text1 = ui_.Label(multiply, "multy_text1", "0", {0, -150, 300, 80});
  GameObject* declineMultiplier =
      ButtonTo(multiply, "nothanks_on_xmulti", "NO THANKS", {0, -320, 300, 90}, "close_xmulti");
  // Starts hidden, so the popup opens without a way to decline until the object behind
  // nothanks_on_xmulti is switched on.
  declineMultiplier->SetActive(false);
  manager_.nothanks_on_xmulti = declineMultiplier;
}

void GameplayHudBuilder::CompletePanelContent(GameObject* complete) {
  ui_.Label(complete, "Title", "LEVEL COMPLETE", {0, 350, 900, 150});
  GameObject* winButtons = ui_.Panel(complete, "win_btns", {0, -165, 1200, 150}, false);
  ButtonTo(winButtons, "NextButton", "NEXT", {0, 0, 380, 130}, "next_onbutton_new");
  manager_.win_btns = winButtons;
  GameObject* preview = ui_.Panel(complete, "offers_cars1", {0, 60, 600, 300});
  // All offer pictures share one place and start hidden, so at most one should be on at a time.
  for (int i = 0; i < kOffers; ++i) {
    GameObject* offer =
        ui_.Picture(preview, "Offer" + std::to_string(i), "car" + std::to_string(i + 1), {0, 0, 600, 300})
            ->gameObject();
    offer->SetActive(false);
    manager_.offers_cars1.emplace_back(offer);
  }
  // Must follow the loop, since it works on the filled list. The content may be built after the
  // offers were drawn, and pictures that did not exist then could not have been switched on.
  manager_.ShowDrawnOffers(manager_.offers_cars1);
  // The panel offers the bonus multiplier once a win: the button opens it and goes away.
  Transform* bonus = complete->Parent() ? complete->Parent()->transform().Find("XmultiPanel") : nullptr;
  if (XmultiScript* multiplier = bonus ? bonus->gameObject()->GetComponent<XmultiScript>() : nullptr) {
    // The target is the XmultiScript and not the manager, so this goes to the UiBuilder directly;
    // the builder's own ButtonTo binds to the manager.
    Button* open = ui_.ButtonTo(complete, "BonusButton", "BONUS", {600, -165, 260, 130}, Ref<Component>(multiplier),
                                "show_xmulti_panel");
    // The listener belongs to the button it hides, so it holds a Ref to the object and checks it
    // before use.
    open->onClick.AddListener([self = Ref<GameObject>(open->gameObject())] {
      if (GameObject* o = self.Get()) o->SetActive(false);
    });
  }
}

void GameplayHudBuilder::OfferPanel(GameObject* canvas) {
  GameObject* panel = ui_.Panel(canvas, "popup_car_offers", kFullScreen, false);
  manager_.popup_car_offers = panel;
  PanelLoggers::Popup(panel, "CarOffer");
  manager_.offers_cars.BuiltBy(panel);
  // These three are set in OfferPanelContent, so reading any of them before the panel has shown
  // builds the content first.
  for (ContentRef<GameObject>* field : {&manager_.left_btn, &manager_.right_btn, &manager_.nothanks_on_offer})
    field->BuiltBy(panel);
  BuildWhenShown(panel, [](GameplayHudBuilder& ui, GameObject& self) { ui.OfferPanelContent(&self); });
}

// Builds the frame of the offers, but leaves each GET button to the first showing of its own
// offer, a second level of deferral inside this one.
void GameplayHudBuilder::OfferPanelContent(GameObject* panel) {
  ui_.Label(panel, "Title", "TRY THIS CAR IN THE NEXT LEVEL", {0, 400, 1400, 120});
  GameObject* offers = ui_.Panel(panel, "offers_cars", {0, 60, 900, 500});
  for (int i = 0; i < kOffers; ++i) {
    GameObject* offer =
        ui_.Picture(offers, "Offer" + std::to_string(i), "car" + std::to_string(i + 1), {0, 40, 760, 380})
            ->gameObject();
    // The panel's video logger, which the first GET button would have put there.
    if (i == 0 && !panel->GetComponent<Firebase_general_events>()) panel->AddComponent<Firebase_general_events>();
    // Switched off before the content build is attached, because that build belongs to the offer's
    // first showing.
    offer->SetActive(false);
    // Element k stands for vehicle k + 1; the last one, past the list's end, for the last vehicle.
    const int vehicle = i + 1 < kOffers ? i + 1 : i;
    // The GET button is built the first time its offer shows on the panel.
    BuildWhenShown(offer, [vehicle](GameplayHudBuilder& ui, GameObject& self) {
      // With ten offers, Offer0 passes vehicle 1 and Offer8 passes 9; for Offer9 the next number
      // would be 10, so it passes 9 as well. The last two offers therefore log the same click
      // name, GetCar9, and ask for the same vehicle.
      ui.VideoButtonTo(&self, "GetButton", "GetCar" + std::to_string(vehicle), "GET", {0, -240, 300, 100},
                       "get_rewarded_car", "car_offer_video", PanelLoggers::Video::Plain, vehicle);
    });
    manager_.offers_cars.emplace_back(offer);
  }
  // Runs once the list is complete, for the same reason as on the complete panel. Showing an offer
  // here also brings in its GET button.
  manager_.ShowDrawnOffers(manager_.offers_cars);
  // The left arrow starts hidden and the right one visible. The operation names differ in case,
  // "leftbtn" and "Rightbtn", and have to be kept as the manager has them.
  GameObject* left = ButtonTo(panel, "left_btn", "<", {-600, 60, 140, 140}, "leftbtn");
  left->SetActive(false);
  manager_.left_btn = left;
  manager_.right_btn = ButtonTo(panel, "right_btn", ">", {600, 60, 140, 140}, "Rightbtn");
  // Above the banner, which the gameplay scene keeps at the bottom of the screen.
  GameObject* decline = ButtonTo(panel, "nothanks_on_offer", "NO THANKS", {0, -320, 300, 90}, "close_popup");
  decline->SetActive(false);
  manager_.nothanks_on_offer = decline;
}

// Called after the other panels so that both screens cover them, the blank screen included. The ad
// overlay is created second and so draws over the loading panel.
void GameplayHudBuilder::LoadingScreens(GameObject* canvas) {
  GameObject* loadingPanel = ui_.Panel(canvas, "LoadingPanel", kFullScreen, false);
  ui_.Label(loadingPanel, "Title", "LOADING", {0, 200, 1200, 200});
  auto* screen = loadingPanel->AddComponent<loading>();
  // The component works through its bar and percentage fields. The panel is still inactive at this
  // point, so both are set before it first shows.
  screen->bar = ui_.Bar(loadingPanel, "Bar", 0, 100, 0, {0, -300, 1000, 60});
  screen->bar->SetWholeNumbers(true);
  screen->percentage = ui_.Label(loadingPanel, "Percentage", "0%", {0, -380, 300, 80});
  manager_.loadingPanel = loadingPanel;

  GameObject* adBreak = ui_.Panel(canvas, "LoadingPanel_ADs", kFullScreen, false);
  ui_.Label(adBreak, "Title", "AD BREAK", {0, 200, 1200, 200});
  auto* overlay = adBreak->AddComponent<Loading_for_ads>();
  // Unlike the loading bar, this one ends at 101 and is not held to whole numbers, so a value of
  // 100 leaves it about one percent short of full.
  overlay->bar = ui_.Bar(adBreak, "Bar", 0, 101, 0, {0, -300, 1000, 60});
  overlay->percentage = ui_.Label(adBreak, "Percentage", "0%", {0, -380, 300, 80});
  manager_.LoadingPanel_ADs = adBreak;
}

}  // namespace stunt
