/*
 * Plays a level of the gameplay scene and checks which analytics events and screen views its
 * panels send. Tests press real buttons, then take the sent events and clear them, so each exact
 * comparison covers one action. Where a button asks for a rewarded video, the test ads controller
 * holds the request, which leaves just the events of the press itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/gameplay_rig.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "support/test_ads_controller.h"

namespace stunt {
namespace {

using Names = std::vector<std::string>;
using testing::TestAdsController;

// A level of the real gameplay scene, driving, with the analytics gateway running.
class GameplayLoggersTest : public ::testing::Test, public testing::GameplayRig {
 protected:
  // Copies the names before clearing, so the next call returns what was sent after this one. A
  // step whose events are not taken would spill into the next comparison.
  Names TakeSent() {
    Names names = Events();
    sim().analytics().ClearEvents();
    return names;
  }
  // A missing panel or path fails with the path in the message instead of dereferencing null. The
  // assertions leave this helper only, so the calling test continues after a failure.
  static void Press(const Ref<GameObject>& panel, const std::string& path) {
    Transform* found = panel ? panel->transform().Find(path) : nullptr;
    ASSERT_NE(found, nullptr) << path;
    auto* button = found->gameObject()->GetComponent<Button>();
    ASSERT_TRUE(button && button->IsClickable()) << path;
    button->Click();
  }
};

TEST_F(GameplayLoggersTest, TheDrivingScreenAndThePausePopupLogVisitsAndClicks) {
  GamePlayManager& m = Ready(0, 3);
  const Names started = TakeSent();
  // Other events may be sent while the level starts, so this looks for one name instead of
  // comparing the whole list.
  EXPECT_NE(std::find(started.begin(), started.end(), "Gameplay_Visit"), started.end());
  EXPECT_EQ(PrefStore::GetString(PrefKeys::ScreenNameForInter), "Gameplay");

  Press(m.gameplay, "PauseButton");
  // Order matters here: the two click events come before the visits of the popup that the click
  // opens.
  EXPECT_EQ(TakeSent(),
            (Names{"_Gameplay_Pause_Online_Click", "_Gameplay_Pause_Click", "Pause_Online_Visit", "Pause_Visit"}));
  Press(m.levelPausePanel, "ResumeButton");
  EXPECT_EQ(TakeSent(), (Names{"Pause_Resume_Click"}));

  // Set after the level is ready and before the press, so the request stays open and no reward is
  // granted during the check.
  ads->rewardMode = TestAdsController::RewardMode::Hold;
  Press(m.gameplay, "SkipLevelButton");
  EXPECT_EQ(TakeSent(),
            (Names{"_Gameplay_SkipLevel_Online_Click", "_Gameplay_SkipLevel_Click", "skip_level_video_Online_Clicks",
                   "skip_level_video_Clicks", "skip_level_video_Online_Unq_Clicks"}));
  EXPECT_EQ(ads->rewardedRequests, 1);
}

TEST_F(GameplayLoggersTest, TheLevelScreensSetTheirScreenViewsAsTheyShow) {
  // Set before the level is made ready, because the expected views begin with the level's own
  // start.
  device.SetDevelopmentBuild(false);
  GamePlayManager& m = Ready(0, 3);
  m.levelFailed();
  sim().Drain();
  EXPECT_EQ(sim().analytics().ScreenViews(), (Names{"LevelStart", "Gameplay", "LevelFail"}));
}

TEST_F(GameplayLoggersTest, TheResultPopupsLogTheirVideoButtonsByTheirOwnNames) {
  GamePlayManager& m = Ready(0, 3);
  m.LevelComplete();
  const Names won = TakeSent();
  EXPECT_NE(std::find(won.begin(), won.end(), "LevelReward_Visit"), won.end());

  ads->rewardMode = TestAdsController::RewardMode::Hold;
  Press(m.ads_panel, "DoubleButton");
  EXPECT_EQ(TakeSent(), (Names{"LevelReward_Double_Click", "double_coins_video_Online_Clicks",
                               "double_coins_video_Clicks", "double_coins_video_Online_Unq_Clicks"}));
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::CoinsVideoImpression), 1);

  // The next panel's logger clears the unique flag as it opens, so its first press counts again.
  Press(m.ads_panel, "CloseButton");
  // Taking the events here also empties the list, so the multiplier's visit is not counted among
  // the events of the next press.
  const Names closed = TakeSent();
  EXPECT_NE(std::find(closed.begin(), closed.end(), "Multiplier_Visit"), closed.end());
  Press(m.xmulty_popup, "MultiplyButton");
  // The name with Unq is the point of this check: it was already sent for the double button, and
  // appears again because the flag was cleared in between.
  EXPECT_EQ(TakeSent(), (Names{"Multiplier_Multiply_Click", "multiplier_video_Online_Clicks", "multiplier_video_Clicks",
                               "multiplier_video_Online_Unq_Clicks"}));
}

}  // namespace
}  // namespace stunt
