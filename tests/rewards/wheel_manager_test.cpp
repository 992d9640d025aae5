/*
 * Checks the prize wheel in two ways: by handing SpinResult a segment directly, and by pressing
 * the spin button so that a video grant starts the wheel and the wheel supplies the segment. Both
 * ways pay the coins at once, show the popup about two seconds later and return to idle when the
 * popup is closed. Segments count from 1 to 8, while the highlighted items count from 0. Coins
 * stay in the rig between spins of one test, so expected balances are running sums.
 */
#include "rewards/wheel_manager.h"

#include <gtest/gtest.h>

#include "platform/packages/spin_wheel.h"
#include "platform/ui/animation.h"
#include "platform/ui/text.h"
#include "rewards/reward_panel_rig.h"
#include "scenes/reward_panels.h"

namespace stunt {
namespace {

using RewardMode = testing::TestAdsController::RewardMode;

// Opens the spin panel on the wheel itself. SetUp runs one frame after activating the panel,
// before any test looks at the component's state.
class WheelManagerTest : public ::testing::Test, public testing::RewardPanelRig {
 protected:
  void SetUp() override {
    panel = Shell("SpinPanel", FillSpinPanel);
    panel->SetActive(true);
    engine.Frame();
    wheel = panel->GetComponent<WheelManager>();
    ASSERT_NE(wheel, nullptr);
  }

  bool PointerMoving() const { return At(panel, "Arrow")->GetComponent<Animation>()->IsPlaying(); }
  bool Idle() const {
    return Clickable(panel, "SpinButton") && Clickable(panel, "CloseButton") && Shown(panel, "Hand") &&
           !PointerMoving() && !Shown(panel, "WinPopup");
  }
  // Counting the lit highlights, rather than looking at one, also catches a highlight left over
  // from an earlier result.
  int HighlightsShown() const {
    int shown = 0;
    for (const Ref<GameObject>& h : wheel->all_items1) shown += h->activeSelf() ? 1 : 0;
    return shown;
  }

  GameObject* panel = nullptr;
  WheelManager* wheel = nullptr;
};

TEST_F(WheelManagerTest, EachSegmentPaysItsPrizeHighlightsItsItemAndThePrizesAddUp) {
  struct Case {
    int segment;
    int coins;
    int item;
  };
  // Segment 3 pays 1000 and lights item 2. Segments 1 and 6 both pay 100, so the item has to be
  // checked as well as the coins to tell them apart.
  const Case cases[] = {{1, 100, 0},  {2, 500, 1}, {3, 1000, 2}, {4, 150, 3},
                        {5, 2000, 4}, {6, 100, 5}, {7, 200, 6},  {8, 300, 7}};
  EXPECT_EQ(wheel->money, 0) << "a panel that has become active starts from no prize";
  int balance = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segment);
    wheel->SpinResult(c.segment);
    balance += c.coins;
    EXPECT_EQ(Coins(), balance) << "paid as the wheel stops, before the popup";
    EXPECT_EQ(wheel->Itam_value, c.item);
    EXPECT_TRUE(wheel->all_items1[static_cast<size_t>(c.item)]->activeSelf());
    EXPECT_EQ(HighlightsShown(), 1);
    EXPECT_TRUE(wheel->all_items[static_cast<size_t>(c.item)]->GetComponent<Animation>()->IsPlaying());
    EXPECT_TRUE(Shown(panel, "CoinsText"));
    EXPECT_EQ(At(panel, "CoinsText")->GetComponent<Text>()->text, std::to_string(c.coins) + " COINS");

    // The two runs end 1.9 s and 2.1 s after the result, which brackets the 2 s delay of the
    // popup.
    engine.RunFor(1.9);
    EXPECT_FALSE(Shown(panel, "WinPopup"));
    engine.RunFor(0.2);
    EXPECT_TRUE(Shown(panel, "WinPopup")) << "the popup follows 2 s after the result";
    EXPECT_FALSE(Shown(panel, "CoinsText"));
    EXPECT_EQ(At(panel, "WinPopup/WinText")->GetComponent<Text>()->text, std::to_string(c.coins) + " COINS");

    // Closing the popup has to clear the highlight, or the next case would count two.
    Press(panel, "WinPopup/OkButton");
    EXPECT_TRUE(Idle());
    EXPECT_EQ(HighlightsShown(), 0);
  }
}

TEST_F(WheelManagerTest, ASegmentOutsideTheWheelKeepsThePreviousPrizeAndSegment) {
  // Gives the panel a known prize, 2000 coins and item 4, that the segments below have to leave
  // alone. They lie just below and just above the valid range, plus a negative one.
  wheel->SpinResult(5);
  for (const int outside : {0, 9, -1}) {
    SCOPED_TRACE(outside);
    wheel->SpinResult(outside);
    EXPECT_EQ(wheel->money, 2000);
    EXPECT_EQ(wheel->Itam_value, 4);
  }
}

TEST_F(WheelManagerTest, AGrantedVideoTurnsTheWheelAndPaysTheSegmentItStopsOn) {
  int balance = 0;
  // The second round shows that closing the popup leaves the panel ready for another video and
  // another spin.
  for (int spin = 0; spin < 2; ++spin) {
    SCOPED_TRACE(spin);
    Press(panel, "SpinButton");
    SpinWheel* turning = wheel->wheel.Get();
    ASSERT_NE(turning, nullptr);
    EXPECT_TRUE(turning->IsSpinning());
    EXPECT_TRUE(PointerMoving());
    EXPECT_FALSE(Shown(panel, "Hand"));
    EXPECT_FALSE(Clickable(panel, "SpinButton"));
    EXPECT_FALSE(Clickable(panel, "CloseButton")) << "the panel cannot be closed under a turning wheel";

    // The tilt is set to a value other than zero, so the check for 0 degrees after the stop proves
    // that the arrow is put back.
    At(panel, "Arrow")->transform().SetLocalEulerAngles({0.0f, 0.0f, 25.0f});  // where its swing stands
    const double started = engine.clock().GameTime();
    // The 5 s limit lies above the longest allowed turn of 4 s, so a slow wheel fails the duration
    // check below instead of this one.
    ASSERT_TRUE(RunUntil([&] { return !turning->IsSpinning(); }, 5.0));
    const double turned = engine.clock().GameTime() - started;
    EXPECT_GE(turned, 2.0 - 0.05);
    EXPECT_LE(turned, 4.0 + 0.05);
    EXPECT_NEAR(At(panel, "Spinner")->transform().LocalEulerAngles().z, turning->Angle(), 0.01)
        << "the widget turns the wheel graphic";

    int coins = 0;
    int item = 0;
    // The segment is random, so the expected coins and item are looked up from the segment the
    // widget reports. Prize returns its answer through the two references, and a false result
    // means there is no prize to compare.
    ASSERT_TRUE(WheelManager::Prize(turning->LastSegment(), coins, item));
    balance += coins;
    EXPECT_EQ(Coins(), balance);
    EXPECT_EQ(wheel->Itam_value, item);
    EXPECT_FALSE(PointerMoving());
    EXPECT_NEAR(At(panel, "Arrow")->transform().LocalEulerAngles().z, 0.0f, 1e-4);
    EXPECT_FALSE(Clickable(panel, "SpinButton")) << "locked until the popup is closed";

    ASSERT_TRUE(RunUntil([&] { return Shown(panel, "WinPopup"); }, 2.5));
    Press(panel, "WinPopup/OkButton");
    EXPECT_TRUE(Idle());
  }
  EXPECT_EQ(ads->rewardedRequests, 2);
}

TEST_F(WheelManagerTest, WithoutTheVideosRewardTheWheelStaysAndPaysNothing) {
  // Both modes run on the same panel: the Idle check at the end of the first is what allows the
  // press of the second.
  for (const RewardMode mode : {RewardMode::Refuse, RewardMode::Hold}) {
    SCOPED_TRACE(mode == RewardMode::Refuse ? "refused" : "never granted");
    ads->rewardMode = mode;
    Press(panel, "SpinButton");
    engine.RunFor(5.0);
    EXPECT_FALSE(wheel->wheel->IsSpinning());
    // Segments start at 1, so 0 says the wheel has not landed on one.
    EXPECT_EQ(wheel->wheel->LastSegment(), 0);
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(Idle());
  }
  EXPECT_EQ(ads->rewardedRequests, 2);
}

}  // namespace
}  // namespace stunt
