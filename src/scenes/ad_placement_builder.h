#pragma once

namespace stunt {

class Engine;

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

}  // namespace stunt
