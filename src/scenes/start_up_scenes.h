#pragma once

namespace stunt {

class Engine;

// "Loading Splash": the start-up loader with its privacy notice, and the
// analytics gateway that lives for the whole run.
void BuildLoadingSplashScene(Engine& engine);
// "Splash": a loading screen that continues to the menu, or the tutorial on a first run.
void BuildSplashScene(Engine& engine);

}  // namespace stunt
