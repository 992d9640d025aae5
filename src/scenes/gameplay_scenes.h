#pragma once

namespace stunt {

class Engine;
class SceneCatalog;

// "FinalScene" (mode 0, mega-ramp tracks) and "ImpossibleTracks" (mode 1):
// every level of the mode and every vehicle, inactive, with the gameplay
// controller, its camera rig, music and screen.
void BuildGameplayScene(Engine& engine, int mode);
void RegisterGameplayScenes(SceneCatalog& catalog);

}  // namespace stunt
