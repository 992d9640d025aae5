#pragma once

namespace stunt::SelectionSceneNames {

// The older stand-alone selection screens and the scenes they lead to.
inline constexpr const char* ModeSelection = "Mode Selection";
inline constexpr const char* LevelSelection = "LevelSelection";
// Where the older screens' back and garage buttons go; no scene of this game
// has these names.
inline constexpr const char* OldMainMenu = "MainMenu";
inline constexpr const char* Garage = "Garage new";

}  // namespace stunt::SelectionSceneNames
