#include "app/walkthrough.h"

namespace stunt {

const char* BuiltInWalkthrough() {
  return R"(# A first session: privacy accepted, the splash, the tutorial level driven to
# the finish, the menu, mode 0, level 2 with vehicle 0 driven to the finish,
# back to the menu.
until scene "Loading Splash" within 5
until shown GameLoader.PrivacyPolicyPanel within 2
call GameLoader.AcceptPrivacy
until scene "Tutorial Scene" within 30
drive
until shown GamePlayManager.ads_panel within 30
wait 6
call GamePlayManager.close_ads_panel
wait 3
call GamePlayManager.mainMenu
until scene "Main Menu New" within 20
wait 1
call MainMenu.Play
call MainMenu.selectMode 0
call MainMenu.ModeSelection_PlayButton
call MainMenu.DayNight_ModeSelect 0
call MainMenu.levelSelected 2
call MainMenu.LevelSelected_PlayButton
wait 1
call VehicleSelection.Play
call MainMenu.store_race
until scene "FinalScene" within 20
drive
until shown GamePlayManager.ads_panel within 30
wait 6
call GamePlayManager.close_ads_panel
wait 3
call GamePlayManager.mainMenu
until scene "Main Menu New" within 20
wait 3
)";
}

}  // namespace stunt
