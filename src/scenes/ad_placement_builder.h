#pragma once

#include "platform/engine/action.h"

namespace stunt {

class AllAdsController;
class Button;
class Engine;
class GameObject;

// The placement controller of a scene, with its no-internet panel.
// `timerOnStart` starts the interstitial interval when the controller starts
// (the gameplay scenes, so that no interstitial follows the level start at
// once); `watchConnection` starts the no-internet watcher, which shows the
// panel while the device is offline.
struct AdPlacementSetup {
  bool timerOnStart = false;
  bool watchConnection = false;
};

void AddAdPlacement(Engine& engine, AdPlacementSetup setup);

// A button listener that asks the live placement controller at the time of
// the press (scene builders run before the scene's controller wakes).
Action PlacementCall(void (AllAdsController::*operation)());
Action PlacementCall(void (AllAdsController::*operation)(int), int argument);

// Marks a button that takes the player out of the app (a store page, a web
// page, the share sheet): the press sets the live controller's app-state
// switch, so coming back from that page shows no app-open ad.
Button* LeavesTheApp(Button* button);

// The first native template of config/game.json: medium, at the bottom.
inline constexpr int kNativeBottomTemplate = 0;

// A panel that carries a native ad while it is on screen: shown in template
// `templateIndex` when the panel shows, hidden when it goes.
void ShowsNativeAd(GameObject* panel, int templateIndex);

}  // namespace stunt
