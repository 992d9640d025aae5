#pragma once

namespace stunt::SceneNames {

inline constexpr const char* LoadingSplash = "Loading Splash";
inline constexpr const char* Splash = "Splash";
inline constexpr const char* Tutorial = "Tutorial Scene";
inline constexpr const char* MainMenu = "Main Menu New";
inline constexpr const char* MegaRamp = "FinalScene";
inline constexpr const char* ImpossibleTracks = "ImpossibleTracks";

// The gameplay scene of a mode: "FinalScene" for 0, "ImpossibleTracks" otherwise.
inline const char* GameplayScene(int mode) { return mode != 0 ? ImpossibleTracks : MegaRamp; }

}  // namespace stunt::SceneNames
