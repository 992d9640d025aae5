/*
 * Builds the two scenes a launch passes through before the menu or tutorial. The first sets up
 * analytics and ad services, then a loading panel and a privacy notice, both handed to one
 * GameLoader. The second shows a progress screen while a separate timed operation triggers the
 * move onward. Scene name, timings and the policy address are read from GameConfig when the scene
 * is built.
 */
#include "scenes/start_up_scenes.h"

#include "ad_policy/all_ads_controller.h"
#include "analytics/default_value_table.h"
#include "analytics/firebase_manager.h"
#include "game/game_loader.h"
#include "game/load_menu.h"
#include "game/loading.h"
#include "game/splash.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scenes/ad_placement_builder.h"
#include "scenes/consent_scenes.h"
#include "scenes/delayed_operation.h"
#include "scenes/game_config.h"
#include "scenes/ui_builder.h"

namespace stunt {
namespace {}  // namespace

// Services come first and widgets second; the loader's fields are filled at the very end, since
// they point at panels, bar and text that must exist by then.
void BuildLoadingSplashScene(Engine& engine) {
  auto* firebase = engine.CreateObject("FirebaseManager")->AddComponent<FirebaseManager>();
  // The parsed defaults go straight into the component's own table, before the ad services are
  // built.
  ParseDefaultValues(GameConfig::Node("/remote_config_defaults"), firebase->_defaultValues);
  BuildAdServices(engine);
  AddAdPlacement(engine, {});

  UiBuilder ui(engine);
  GameObject* canvas = ui.Canvas("Canvas");
  auto* loader = engine.CreateObject("GameLoader")->AddComponent<GameLoader>();
  // Clears the flags one launch could leave for the next ("fromnext",
  // "dummy_level", "use_dummy_car", "usefloringid", "showadshere",
  // "ads_counter") on every launch. Its panels are left unset: the start-up
  // loader's notice is the only privacy notice.
  engine.CreateObject("LoadMenu")->AddComponent<LoadMenu>();

  // The notice further down is a sibling of this panel, not a child, so either can be shown while
  // the other is hidden.
  GameObject* loadingPanel = ui.Panel(canvas, "LoadingPanel", {0, 0, 1920, 1080, UiAnchor::Stretch}, false);
  ui.Label(loadingPanel, "Title", "STUNT RAMPS", {0, 200, 1200, 200});
  GameObject* barFrame = ui.Panel(loadingPanel, "BarFrame", {0, -300, 1000, 60});
  Image* fill = ui.Picture(barFrame, "Fill", "loading_fill", {0, 0, 1000, 60});
  // An empty bar agrees with the "00%" text and with the icon's starting place.
  fill->SetFillAmount(0.0f);
  // x = -500 is the left end of the 1000-wide bar, where a fill of 0 ends; the icon has to be
  // moved along as the fill grows.
  GameObject* icon = ui.Picture(barFrame, "FillIcon", "loading_icon", {-500, 0, 80, 80})->gameObject();
  Text* percent = ui.Label(loadingPanel, "Percent", "00%", {0, -380, 300, 80});

  GameObject* privacy = ui.Panel(canvas, "PrivacyPolicyPanel", {0, 0, 1200, 700}, false);
  ui.Label(privacy, "Notice", "We use your data to show ads and improve the game. Please read our privacy policy.",
           {0, 120, 1100, 300});
  // The loader is the target of both notice buttons, which is why it is created before the panels.
  ui.ButtonTo(privacy, "AcceptButton", "ACCEPT", {-250, -220, 380, 120}, Ref<Component>(loader), "AcceptPrivacy");
  LeavesTheApp(ui.ButtonTo(privacy, "PolicyButton", "PRIVACY POLICY", {250, -220, 380, 120}, Ref<Component>(loader),
                           "PrivacyPolicy"));

  // The second argument of these reads is the fallback: without a configured scene name the loader
  // goes on to "Splash".
  loader->sceneName = GameConfig::String("/loading/start_up_scene", "Splash");
  loader->loadingTime = static_cast<float>(GameConfig::Number("/loading/start_up_loading_time", 4.0));
  loader->waitForAdLoading = GameConfig::Bool("/loading/wait_for_ad_loading", true);
  loader->privacyPolicyUrl = GameConfig::String("/urls/privacy_policy", "");
  loader->LoadingPanel = loadingPanel;
  loader->PrivacyPolicyPanel = privacy;
  loader->fill = fill;
  loader->percent = percent;
  loader->loadingFillIcon = icon;
}

// Two independent parts share this scene: the loading component on the panel, which owns the
// visible progress, and the Splash object, whose timer starts the hand-over.
void BuildSplashScene(Engine& engine) {
  AddAdPlacement(engine, {});
  UiBuilder ui(engine);
  GameObject* canvas = ui.Canvas("Canvas");
  GameObject* panel = ui.Panel(canvas, "LoadingScreen", {0, 0, 1920, 1080, UiAnchor::Stretch});
  ui.Label(panel, "Title", "STUNT RAMPS", {0, 200, 1200, 200});
  auto* screen = panel->AddComponent<loading>();
  // The range is 0 to 100, so the bar's value reads directly as the percentage shown below it.
  screen->bar = ui.Bar(panel, "Bar", 0, 100, 0, {0, -300, 1000, 60});
  screen->bar->SetWholeNumbers(true);
  screen->percentage = ui.Label(panel, "Percentage", "0%", {0, -380, 300, 80});

  GameObject* splashObject = engine.CreateObject("Splash");
  auto* splash = splashObject->AddComponent<Splash>();
  // The splash animation hands over shortly before the bar would end in the menu,
  // so a first run reaches the tutorial.
  auto* timeline = splashObject->AddComponent<DelayedOperation>();
  // When the delay runs out, the operation named here is called on the Splash component; the name
  // is a string, so renaming the operation means changing it here too.
  timeline->target = splash;
  timeline->operation = "loadnext";
  // Keep a configured value below the time the bar needs to fill, or the bar's own end in the menu
  // comes first and a first run misses the tutorial.
  timeline->delay = GameConfig::Number("/loading/splash_hand_over_seconds", 7.0);
}

}  // namespace stunt
