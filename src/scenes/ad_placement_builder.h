#pragma once

namespace stunt {

class Engine;

// The placement controller of a scene, with its no-internet panel.
// `timerOnStart` starts the interstitial interval when the controller starts
// (the gameplay scenes, so that no interstitial follows the level start at once).
void AddAdPlacement(Engine& engine, bool timerOnStart);

}  // namespace stunt
