/*
 * Runs the reward multiplier panel, where a marker sweeps a slider between 0 and 70 and its
 * position sets the factor for the level reward. Most tests step the engine by 0.01 s, which moves
 * the marker one value per frame and lets them stop at an exact position. They check the sweep,
 * the delayed payout of a claim, the closing of the panel, and the cases where a claim is ignored.
 * The last test uses coarser frames to show that the sweep follows time and not the frame count.
 */
#include "rewards/xmulti_script.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "rewards/reward_panel_rig.h"
#include "scenes/reward_panels.h"

namespace stunt {
namespace {

constexpr double kFrame = 0.01;  // one marker step per frame

class XmultiScriptTest : public ::testing::Test, public testing::RewardPanelRig {
 protected:
  void SetUp() override {
    {
      Engine::BuildScope build(engine);
      panel = AddMultiplierPanel(engine, canvas);
    }
    ASSERT_NE(panel, nullptr);
    multiplier = panel->GetComponent<XmultiScript>();
    multiplier->show_xmulti_panel();
    ASSERT_TRUE(panel->activeSelf());
    // Opening the panel draws a reward in this range, so a test that needs exact amounts
    // overwrites it afterwards.
    ASSERT_GE(multiplier->level_reward, 100);
    ASSERT_LE(multiplier->level_reward, 150);
  }

  int Marker() const { return static_cast<int>(multiplier->X_slider->value()); }
  // The cap of 200 frames is 2 s, more than one sweep up and back. A marker that has stopped
  // therefore fails the assertion instead of looping forever.
  void RunToMarker(int marker) {
    for (int frame = 0; frame < 200 && Marker() != marker; ++frame) engine.Frame(kFrame);
    ASSERT_EQ(Marker(), marker);
  }
  std::vector<int> HighlightedMarks() const {
    std::vector<int> lit;
    for (size_t i = 0; i < multiplier->X_values.size(); ++i) {
      if (multiplier->X_values[i]->Child(1)->activeSelf()) lit.push_back(static_cast<int>(i));
    }
    return lit;
  }

  GameObject* panel = nullptr;
  XmultiScript* multiplier = nullptr;
};

TEST_F(XmultiScriptTest, AClaimAtThirtyFiveWithAReward120Pays600AndThePanelClosesThreeSecondsLater) {
  // Set before the marker moves on, so the steps up to 35 compute with it: 120 * 5 = 600.
  multiplier->level_reward = 120;
  RunToMarker(35);
  EXPECT_EQ(multiplier->x_value, 5);
  EXPECT_EQ(At(panel, "multy_text")->GetComponent<Text>()->text, "600");
  EXPECT_EQ(At(panel, "multy_text1")->GetComponent<Text>()->text, "600");

  Press(panel, "ClaimButton");
  // Nothing is paid 0.05 s after the claim and everything is paid at 0.12 s, so the short delay
  // lies between these two checks.
  engine.RunFor(0.05, kFrame);
  EXPECT_EQ(Marker(), 35) << "the marker stops at the claim";
  EXPECT_EQ(Coins(), 0);
  engine.RunFor(0.07, kFrame);
  EXPECT_EQ(Coins(), 600);
  EXPECT_TRUE(Shown(panel, "xmult_rewarded_popup"));

  Press(panel, "ClaimButton");
  engine.RunFor(0.5, kFrame);
  EXPECT_EQ(Coins(), 600) << "one claim per opening";

  // Brings the time since the claim to 0.05 + 0.07 + 0.5 + 2.6 = 3.22 s, just past the three
  // seconds after which the panel closes.
  engine.RunFor(2.6, kFrame);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(At(panel, "xmult_rewarded_popup")->activeSelf());
  EXPECT_EQ(ads->rewardedRequests, 0) << "no video on this panel";
}

TEST_F(XmultiScriptTest, TheMarkerSweepsUpAndDownInSevenTenthsOfASecondOverTheMultipliers) {
  // Holds both edges of each band: 0 to 10 gives 2, 11 to 20 gives 3, and so on up to 61 to 70,
  // which gives 8.
  const std::map<int, int> multiplierAt = {{0, 2},  {1, 2},  {10, 2}, {11, 3}, {20, 3}, {21, 4}, {30, 4},
                                           {35, 5}, {41, 6}, {50, 6}, {51, 7}, {60, 7}, {61, 8}, {70, 8}};
  const double opened = engine.clock().GameTime();
  std::vector<int> path = {Marker()};
  // One sweep up is 71 values, 0 to 70, and the way back is 71 more because 70 appears twice.
  // Entry 71 of the path is reached after 70 frames, hence 0.7 s.
  while (path.size() < 142) {
    engine.Frame(kFrame);
    path.push_back(Marker());
    if (multiplierAt.contains(Marker())) {
      SCOPED_TRACE(Marker());
      EXPECT_EQ(multiplier->x_value, multiplierAt.at(Marker()));
      // Factors start at 2 and marks at 0, so a factor of 5 lights mark 3 and no other.
      EXPECT_EQ(HighlightedMarks(), std::vector<int>{multiplier->x_value - 2});
      EXPECT_EQ(multiplier->rewarded_cash, multiplier->level_reward * multiplier->x_value);
    }
    if (path.size() == 71) {
      EXPECT_NEAR(engine.clock().GameTime() - opened, 0.7, 1e-6);
    }
  }
  EXPECT_EQ(path[70], 70);
  EXPECT_EQ(path[71], 70) << "the top step turns the sweep";
  EXPECT_EQ(path[141], 0);
}

TEST_F(XmultiScriptTest, WithoutANetworkTheClaimIsIgnoredAndTheSweepGoesOn) {
  device.SetInternetReachability(NetworkReachability::NotReachable);
  RunToMarker(20);
  Press(panel, "ClaimButton");
  engine.RunFor(0.5, kFrame);
  EXPECT_NE(Marker(), 20);
  EXPECT_EQ(Coins(), 0);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(At(panel, "xmult_rewarded_popup")->activeSelf());
}

TEST_F(XmultiScriptTest, ClosingStopsTheSweepAndPaysNothing) {
  RunToMarker(15);
  Press(panel, "CloseButton");
  EXPECT_FALSE(panel->activeSelf());
  // Calls the method directly, since the closed panel offers no button to press. Neither the
  // marker nor the coins may move in the second that follows.
  multiplier->x_multi_video();
  engine.RunFor(1.0, kFrame);
  EXPECT_EQ(Marker(), 15);
  EXPECT_EQ(Coins(), 0);
}

TEST_F(XmultiScriptTest, AtSixtyFramesASecondTheSweepTakesItsStatedSevenTenthsEachWay) {
  const double opened = engine.clock().GameTime();
  double top = -1.0;
  double back = -1.0;
  while (back < 0.0 && engine.clock().GameTime() - opened < 3.0) {
    engine.Frame(1.0 / 60.0);
    if (top < 0.0 && Marker() == 70) top = engine.clock().GameTime() - opened;
    if (top >= 0.0 && Marker() == 0) back = engine.clock().GameTime() - opened;
  }
  // One frame of 1/60 s covers more than one marker step, so 70 steps take about 42 frames. Times
  // are read at frame ends, which is why one frame of tolerance is allowed.
  EXPECT_NEAR(top, 0.7, 1.0 / 60.0);
  EXPECT_NEAR(back, 1.42, 1.0 / 60.0);
}

}  // namespace
}  // namespace stunt
