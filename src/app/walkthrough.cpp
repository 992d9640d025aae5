/*
 * Holds a whole play session as one script text compiled into the program, so no file has to be
 * read to get it. The script mixes steps (`call`, `press`, `drive`) with waits (`until`, `wait`),
 * and its order matters: a step acts on the scene, panel or popup that the lines before it brought
 * up.
 */
#include "app/walkthrough.h"

namespace stunt {

// The pointer refers to a string literal, which lives as long as the program. Callers must not
// free or modify it, and repeated calls need no caching.
const char* BuiltInWalkthrough() {
  // In a raw string, quotes and line breaks stand as typed, and the text ends at the first closing
  // parenthesis followed by a quote, so no script line may contain that pair. The second level is
  // awaited by its counterPanelStart and not by a scene name, because the gameplay scene reloads
  // itself and its name would not tell the new level from the old.
  return R"(# A first session. The privacy notice accepted, the splash, the tutorial level
# driven to the finish: the reward panel's countdown plays the doubling video by
# itself, the multiplier and the vehicle offer are declined, home. In the menu,
# mode 0, day, level 1 with vehicle 0, driven to the finish: the doubling video
# again, the multiplier's video taken, the vehicle offer declined, next; the
# gameplay scene reloads itself with level 2, driven to the finish: the doubling
# declined (which asks for an interstitial), the multiplier and the offer
# declined, home. A spin of the menu's wheel, paid by its video, and quit; the
# program's clean exit saves. In the menu the player presses the buttons on
# screen (`press`), so their click events are in the transcript. The session
# waits on what is on screen, not on analytics events, so it runs the same with
# --dev-build, where the analytics layer sends nothing.
until scene "Loading Splash" within 5
until shown GameLoader.PrivacyPolicyPanel within 2
call GameLoader.AcceptPrivacy
until scene "Tutorial Scene" within 30
drive
until shown GamePlayManager.ads_panel within 30
until shown GamePlayManager.double_rewared_popup within 8
until shown GamePlayManager.xmulty_popup within 5
until shown GamePlayManager.nothanks_on_xmulti within 6
call GamePlayManager.close_xmulti
until shown GamePlayManager.nothanks_on_offer within 4
call GamePlayManager.close_popup
until shown GamePlayManager.loose_btns within 4
call GamePlayManager.mainMenu
until scene "Main Menu New" within 20
wait 1
press Canvas/MainPanel/PlayButton
press Canvas/ModePanel/MegaRampMode
press Canvas/ModePanel/ModePlayButton
press Canvas/DayNightPanel/DayButton
press Canvas/DayNightPanel/DayNightPlayButton
call MainMenu.levelSelected 1
press Canvas/LevelsPanel/LevelPlayButton
until shown MainMenu.store within 1
wait 1
press Canvas/VehicleScreen/PlayButton
until scene "FinalScene" within 20
drive
until shown GamePlayManager.ads_panel within 30
until shown GamePlayManager.double_rewared_popup within 8
until shown GamePlayManager.xmulty_popup within 5
# The player lets the needle run a moment before pressing the video button.
wait 1.5
call GamePlayManager.cancel_xmulti_invokes
call GamePlayManager.x_multi_video
until shown GamePlayManager.xmult_rewarded_popup within 5
until shown GamePlayManager.nothanks_on_offer within 7
call GamePlayManager.close_popup
until shown GamePlayManager.win_btns within 4
call GamePlayManager.next_onbutton_new
until shown GamePlayManager.counterPanelStart within 20
drive
until shown GamePlayManager.ads_panel within 30
wait 1
call GamePlayManager.close_ads_panel
until shown GamePlayManager.nothanks_on_xmulti within 6
call GamePlayManager.close_xmulti
until shown GamePlayManager.nothanks_on_offer within 4
call GamePlayManager.close_popup
until shown GamePlayManager.loose_btns within 4
call GamePlayManager.mainMenu
until scene "Main Menu New" within 20
wait 1
press Canvas/MainPanel/SpinButton
wait 1
press Canvas/SpinPanel/SpinButton
until shown WheelManager.win within 20
wait 1
call WheelManager.OkWin
call MainMenu.close_spin_panel
wait 1
press Canvas/MainPanel/ExitButton
wait 1
press Canvas/ExitPanel/YesButton
)";
}

}  // namespace stunt
