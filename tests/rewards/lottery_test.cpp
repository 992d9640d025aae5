/*
 * Checks the lottery from the drawn number to the coins. A draw fixes the prize and the step size,
 * the bar climbs to the number while boxes light up, the winning box is marked, and 0.7 s later
 * the popup and the coins come together. LotteryTest builds the panel alone and calls Draw with
 * known numbers; MenuLotteryTest runs it inside the real menu to see what closing the panel does.
 * The tests share one table of ranges, coins and steps.
 */
#include "rewards/lottery.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "menus/menu_scene_fixture.h"
#include "platform/ui/animation.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "rewards/reward_panel_rig.h"
#include "scenes/reward_panels.h"

namespace stunt {
namespace {

using RewardMode = testing::TestAdsController::RewardMode;

class LotteryTest : public ::testing::Test, public testing::RewardPanelRig {
 protected:
  void SetUp() override {
    panel = Shell("LotteryPanel", FillLotteryPanel);
    panel->SetActive(true);
    engine.Frame();
    draw = panel->GetComponent<lottery>();
    // These stop the setup on failure, since the tests go on to use draw and index eleven boxes.
    ASSERT_NE(draw, nullptr);
    ASSERT_EQ(draw->lottery_Items.size(), 11u);
  }

  // Won marks are objects of their own, hence -1, while a highlight is the third child of each
  // box. Both come back as box numbers counted from 1.
  std::vector<int> WonMarks() const { return Boxes(draw->lottery_Items1, -1); }
  std::vector<int> Highlights() const { return Boxes(draw->lottery_Items, 2); }
  static std::vector<int> Boxes(const std::vector<Ref<GameObject>>& objects, int child) {
    std::vector<int> shown;
    for (size_t i = 0; i < objects.size(); ++i) {
      const GameObject* o = child < 0 ? objects[i].Get() : objects[i]->Child(child);
      if (o->activeSelf()) shown.push_back(static_cast<int>(i) + 1);
    }
    return shown;
  }
  // The state in which a new draw may begin: button and hand ready, popup and marks hidden, arrow
  // still, bar at 0.
  bool Idle() const {
    return Clickable(panel, "ClaimButton") && Shown(panel, "Hand") && !Shown(panel, "LotteryRewardedPopup") &&
           !At(panel, "Arrow")->GetComponent<Animation>()->IsPlaying() && WonMarks().empty() && Highlights().empty() &&
           draw->Lottery_slider->value() == 0.0f;
  }

  GameObject* panel = nullptr;
  lottery* draw = nullptr;
};

// The prize table as the player sees it: which numbers each box wins, and what it pays.
struct Box {
  int from;
  int to;
  int coins;
  // How far the bar moves per tick, so higher prizes are reached in bigger steps.
  float step;
};
// The ranges follow on from each other without gaps, so each number from 7 to 70 belongs to
// exactly one box.
const Box kBoxes[] = {{7, 12, 100, 0.2f},   {13, 19, 200, 0.2f},  {20, 24, 50, 0.2f},  {25, 30, 500, 0.3f},
                      {31, 36, 1000, 0.3f}, {37, 42, 1200, 0.4f}, {43, 48, 500, 0.4f}, {49, 54, 600, 0.4f},
                      {55, 60, 100, 0.4f},  {61, 66, 50, 0.4f},   {67, 70, 2000, 0.5f}};

TEST_F(LotteryTest, EveryDrawnNumberMarksItsBoxAndPaysItsCoins) {
  int balance = 0;
  for (int b = 0; b < 11; ++b) {
    for (int drawn = kBoxes[b].from; drawn <= kBoxes[b].to; ++drawn) {
      SCOPED_TRACE(drawn);
      draw->Draw(drawn);
      EXPECT_FLOAT_EQ(draw->slider_decrement, kBoxes[b].step);
      EXPECT_EQ(At(panel, "LotteryRewardedPopup/LotteryText")->GetComponent<Text>()->text,
                std::to_string(kBoxes[b].coins) + " COINS");
      EXPECT_FALSE(Clickable(panel, "ClaimButton"));
      // The mark appears when the bar has stopped, which is before the payment; the checks up to
      // the popup cover that gap.
      ASSERT_TRUE(RunUntil([&] { return !WonMarks().empty(); }, 4.0));
      EXPECT_EQ(WonMarks(), std::vector<int>{b + 1});
      EXPECT_EQ(Highlights(), std::vector<int>{b + 1});
      EXPECT_EQ(draw->rewarded_item, b + 1);
      EXPECT_EQ(draw->Lottery_slider->value(), static_cast<float>(drawn)) << "the bar rests on the number";
      EXPECT_EQ(Coins(), balance) << "paid with the popup";
      ASSERT_TRUE(RunUntil([&] { return Shown(panel, "LotteryRewardedPopup"); }, 1.0));
      balance += kBoxes[b].coins;
      EXPECT_EQ(Coins(), balance);
      // The OK press resets the panel, and the next number can only be drawn from that idle state.
      Press(panel, "LotteryRewardedPopup/OkButton");
      EXPECT_TRUE(Idle());
    }
  }
}

TEST_F(LotteryTest, TheBarLightsEachBoxInTurnAndPaysSevenTenthsOfASecondAfterItStops) {
  // 67 is the first number of the last box, so the bar has to pass through the ten others on its
  // way.
  draw->Draw(67);
  std::vector<int> visited;
  double stopped = -1.0;
  while (stopped < 0.0) {
    engine.Frame();
    const std::vector<int> lit = Highlights();
    ASSERT_LE(lit.size(), 1u) << "one box lit at a time";
    if (!lit.empty() && (visited.empty() || visited.back() != lit[0])) visited.push_back(lit[0]);
    if (!WonMarks().empty()) stopped = engine.clock().GameTime();
    // Ends the loop if the bar never reaches its number.
    ASSERT_LT(engine.clock().GameTime(), 5.0);
  }
  EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(WonMarks(), std::vector<int>{11});
  EXPECT_FALSE(At(panel, "Arrow")->GetComponent<Animation>()->IsPlaying());
  // 0.65 s is just short of the 0.7 s delay and the further 0.1 s goes just past it, so the
  // payment is pinned between the two.
  engine.RunFor(0.65);
  EXPECT_EQ(Coins(), 0);
  engine.RunFor(0.1);
  EXPECT_EQ(Coins(), 2000);
  EXPECT_TRUE(Shown(panel, "LotteryRewardedPopup"));
}

TEST_F(LotteryTest, AGrantedVideoDrawsEveryNumberFromSevenToSeventyAndNoOther) {
  Press(panel, "ClaimButton");
  EXPECT_EQ(ads->rewardedRequests, 1);
  EXPECT_TRUE(At(panel, "Arrow")->GetComponent<Animation>()->IsPlaying());
  EXPECT_FALSE(Shown(panel, "Hand"));
  std::set<int> drawn;
  // With 64 possible numbers, 3000 even draws make it practically impossible for one to be left
  // out by chance.
  for (int i = 0; i < 3000; ++i) {
    draw->after_lottery();
    const float number = draw->lottery_reward;
    ASSERT_EQ(number, static_cast<float>(static_cast<int>(number))) << "a whole number";
    drawn.insert(static_cast<int>(number));
  }
  std::set<int> expected;
  for (int n = 7; n <= 70; ++n) expected.insert(n);
  // Comparing whole sets catches a number outside the range as well as one that never comes up.
  EXPECT_EQ(drawn, expected);
}

TEST_F(LotteryTest, WithoutTheVideosRewardThereIsNoDrawAndNoCoins) {
  // A refused video and one that never reports back must look the same to the player: the panel
  // returns to idle.
  for (const RewardMode mode : {RewardMode::Refuse, RewardMode::Hold}) {
    ads->rewardMode = mode;
    Press(panel, "ClaimButton");
    engine.RunFor(3.0);
    EXPECT_EQ(draw->lottery_reward, 0.0f);
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(Idle());
  }
}

TEST_F(LotteryTest, AtSixtyFramesASecondADrawPaysWhenItsStatedStepsAndDelayHaveRun) {
  // A tick each 0.01 s moves the bar one step; one more tick finds it at the number;
  // the coins come 0.7 s later.
  struct Case {
    int drawn;
    double seconds;
  };
  // 67 in steps of 0.5 takes 134 ticks and one more to notice the end: 1.35 s. 40 in steps of 0.4
  // takes 100 and one more: 1.01 s.
  for (const Case c : {Case{67, 1.35 + 0.7}, Case{40, 1.01 + 0.7}}) {
    SCOPED_TRACE(c.drawn);
    const int before = Coins();
    const double started = engine.clock().GameTime();
    draw->Draw(c.drawn);
    ASSERT_TRUE(RunUntil([&] { return Coins() > before; }, 4.0));
    // Payment can only be seen at a frame's end, so up to one frame of difference is allowed.
    EXPECT_NEAR(engine.clock().GameTime() - started, c.seconds, 1.0 / 60.0 + 1e-6);
    Press(panel, "LotteryRewardedPopup/OkButton");
  }
}

// The lottery as the main menu ships it.
class MenuLotteryTest : public testing::MenuSceneTest {};

TEST_F(MenuLotteryTest, ClosingThePanelMidDrawPaysTheDrawnPrizeAndLeavesThePanelReady) {
  struct Case {
    const char* when;
    double closeAfter;  // seconds after the video paid; the bar for 67 stops at 1.35 s, the coins come 0.7 s later
  };
  PrefStore::SetInt(PrefKeys::TotalEarning, 0);
  Open();
  int expected = 0;
  // 0.3 s is well before the stop at 1.35 s. 1.6 s falls between the stop and the payment at 2.05
  // s.
  for (const Case c : {Case{"while the bar runs", 0.3}, Case{"while the prize waits to be paid", 1.6}}) {
    SCOPED_TRACE(c.when);
    Press("Canvas/MainPanel/LotteryButton");
    // With the reward held, the button press starts no random draw of its own. Clearing the held
    // callbacks then leaves the known number as the only draw.
    ads->rewardMode = RewardMode::Hold;
    Press("Canvas/LotteryPanel/ClaimButton");
    lottery* draw = engine.FindComponent<lottery>();
    ASSERT_NE(draw, nullptr);
    ads->held.clear();
    draw->Draw(67);  // what the held video's reward does, with a known number
    engine.RunFor(c.closeAfter);
    ASSERT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), expected) << "not paid yet";
    // Closing pays at once instead of waiting for the bar or the delay.
    Press("Canvas/LotteryPanel/CloseButton");
    expected += 2000;
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), expected);
    // 3 seconds run past the time of the regular payment, so a delayed second one would be seen.
    engine.RunFor(3.0);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), expected) << "paid once";

    Press("Canvas/MainPanel/LotteryButton");
    engine.Frame();
    EXPECT_TRUE(At("Canvas/LotteryPanel/ClaimButton")->GetComponent<Button>()->IsClickable());
    EXPECT_TRUE(Shown(draw->hand));
    EXPECT_EQ(draw->Lottery_slider->value(), 0.0f);
    EXPECT_FALSE(Shown(draw->Lottery_rewarded_popup));
    // The panel is closed so that the next round opens it from the main panel again.
    Press("Canvas/LotteryPanel/CloseButton");
  }
}

}  // namespace
}  // namespace stunt
