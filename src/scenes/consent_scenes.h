#pragma once

namespace stunt {

class Engine;
class SceneCatalog;

// The first scene of the chain: consent and the ad SDK's start, then "Loading Splash".
inline constexpr const char* kConsentSceneName = "CmpScene";

// Registers the consent scene with the catalog.
void RegisterConsentScenes(SceneCatalog& catalog);

// The consent scene: the consent splash, the connection detector (kept for
// the whole run) and the attribution manager.
void BuildConsentScene(Engine& engine);

// The ad services object, kept for the whole run: the ad manager with its
// SDK start-up child and the ad overlay. It belongs in the scene after the
// consent scene, since in consent-scene mode the start-up child takes the
// consent answer once, when it starts.
void BuildAdServices(Engine& engine);

}  // namespace stunt
