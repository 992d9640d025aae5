#pragma once

namespace stunt {

class Engine;
class SceneCatalog;

// "Main Menu New" and the older selection scenes "Mode Selection" and "LevelSelection".
void RegisterMenuScenes(SceneCatalog& catalog);

// The main menu: garage, main panel, settings, exit, coin videos, mini-game
// panels, daily reward, the play flow's mode, day-or-night and level panels,
// the vehicle screen, the loading screen and the ad-break overlay.
void BuildMainMenuScene(Engine& engine);
void BuildModeSelectionScene(Engine& engine);
void BuildLevelSelectionScene(Engine& engine);

}  // namespace stunt
