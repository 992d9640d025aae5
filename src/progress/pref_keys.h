#pragma once

#include <string>

namespace stunt {

// Every key of the player's persistent state, in one place. Conventions: flags
// are ints, 1 = set, except "Music", "Sound" and "Volume" where 0 means on;
// levels are 1-based; vehicle indexes 0-based.
namespace PrefKeys {

// Progress and economy.
inline constexpr const char* TotalEarning = "TotalEarning";
inline constexpr const char* LevelsCompleted = "LevelsCompleted";
inline constexpr const char* LevelsCompleted2 = "LevelsCompleted2";
inline constexpr const char* Mode = "mode";
inline constexpr const char* SelectedLevelNumber = "selectedLevelNumber";

// Vehicles. "Vehicle" + index and "videoforCar" + index, no separator.
inline constexpr const char* VehiclePrefix = "Vehicle";
inline constexpr const char* VideoForCarPrefix = "videoforCar";
inline constexpr const char* SelectedVehicleIndex = "SelectedVehicleIndex";
std::string Vehicle(int index);
std::string VideoForCar(int index);

// Trials opened by a rewarded video.
inline constexpr const char* DummyCar = "dummyCar";
inline constexpr const char* UseDummyCar = "use_dummy_car";
inline constexpr const char* DummyLevel = "dummy_level";
inline constexpr const char* DummyLevelNumber = "dummy_level_number";

// Settings.
inline constexpr const char* Music = "Music";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Volume = "Volume";
inline constexpr const char* MasterVolume = "master_volume";
inline constexpr const char* MusicVolume = "music_volume";
inline constexpr const char* VolumeOnce = "volumeOnce";
inline constexpr const char* MusicOnce = "MusicOnce";
inline constexpr const char* Controls = "controls";
inline constexpr const char* ModeLock = "modelock";

// Start-up.
inline constexpr const char* Session = "Session";
inline constexpr const char* Privacy = "Privacy";
inline constexpr const char* PrivacyAccepted = "privacyAccepted";
inline constexpr const char* Tutorial = "Tutorial";

// Flags carried between scenes.
inline constexpr const char* FromNext = "fromnext";
inline constexpr const char* ShowAdsHere = "showadshere";
inline constexpr const char* UseFlooringId = "usefloringid";
inline constexpr const char* AdsCounter = "ads_counter";
inline constexpr const char* CloseAdsPanel = "closeadspanel";

// Analytics markers of the screen and event loggers.
inline constexpr const char* UniqueRvdClicks = "unique_rvd_clicks";
inline constexpr const char* SpinLoteryUniqueRvdClicks = "spin_lotery_unique_rvd_clicks";
inline constexpr const char* GeneralRvdClick = "generalRvd_click";
inline constexpr const char* CoinsVideoImpression = "coins_video_impression";
inline constexpr const char* SpinLoteryPanel = "spin_lotery_panel";
inline constexpr const char* SpinOrLotery = "spin_or_lotery";
inline constexpr const char* ThisIsPopup = "this_is_popup";
inline constexpr const char* ScreenPopup = "Screen_popup";
inline constexpr const char* ScreenNameForInter = "Screen_name_for_inter";
inline constexpr const char* ScreenName = "Screen_name";

// The level the placement rules compare their level lists with: the gameplay
// scene writes the level being played when it starts and the next level on a
// win. Absent reads 1.
inline constexpr const char* Level = "Level";
inline constexpr int LevelDefault = 1;

}  // namespace PrefKeys
}  // namespace stunt
