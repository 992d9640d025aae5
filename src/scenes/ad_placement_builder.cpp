/*
 * Builds the canvas that carries a scene's placement controller and its no-internet panel, and
 * turns controller operations into listeners for buttons and panels. The listeners keep no
 * controller: PlacementCall looks up the live instance when the event fires and does nothing if
 * there is none. The button and panel helpers are built on PlacementCall, so they follow the same
 * rule.
 */
#include "scenes/ad_placement_builder.h"

#include "ad_policy/all_ads_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/enable_trigger.h"
#include "scenes/ui_builder.h"

namespace stunt {

void AddAdPlacement(Engine& engine, AdPlacementSetup setup) {
  UiBuilder ui(engine);
  GameObject* root = ui.Canvas("AllAdsController");
  auto* controller = root->AddComponent<AllAdsController>();
  controller->timerOnStart = setup.timerOnStart;

  GameObject* panel = ui.Panel(root, "NoInternetPanel", {0, 0, 1100, 600}, false);
  ui.Label(panel, "Message", "No internet connection. Some rewards need a connection.", {0, 120, 1000, 200});
  ui.ButtonTo(panel, "RetryButton", "RETRY", {0, -150, 360, 120}, Ref<Component>(controller), "CheckForConnection");
  controller->noInternetPanel = panel;
  // Started last, because the watcher needs the panel assigned above.
  if (setup.watchConnection) controller->NoInternetCheck();
}

Action PlacementCall(void (AllAdsController::*operation)()) {
  return [operation] {
    if (AllAdsController* controller = AllAdsController::instance.Get()) (controller->*operation)();
  };
}

Action PlacementCall(void (AllAdsController::*operation)(int), int argument) {
  return [operation, argument] {
    if (AllAdsController* controller = AllAdsController::instance.Get()) (controller->*operation)(argument);
  };
}

Button* LeavesTheApp(Button* button) {
  // A null button is handed back as it came, so a builder's result can be wrapped directly.
  if (button) button->onClick.AddListener(PlacementCall(&AllAdsController::Check_app_state_change_bool));
  return button;
}

void ShowsNativeAd(GameObject* panel, int templateIndex) {
  if (!panel) return;
  auto* trigger = panel->AddComponent<EnableTrigger>();
  trigger->onEnable.AddListener(PlacementCall(&AllAdsController::ShowNativeAd, templateIndex));
  trigger->onDisable.AddListener(PlacementCall(&AllAdsController::HideNativeAd));
}

}  // namespace stunt
