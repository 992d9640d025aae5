/*
 * Spins the prize strip from its opened page and compares what the page shows, pays and logs with
 * the timing of the run. SetUp opens the page through its own button and adds a listener that
 * stores the game time of every panel change. RunSpin then advances the engine and copies log
 * lines together with the time of their frame, so step times and the moment the prize is read
 * share one clock. Tests for particular prizes write the same text on the whole strip before
 * pressing start, and close the reward dialog before spinning again.
 */
#include "rewards/slide_spin_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/packages/scroll_snap.h"
#include "platform/ui/animation.h"
#include "platform/ui/text.h"
#include "rewards/reward_panel_rig.h"
#include "scenes/reward_panels.h"

namespace stunt {
namespace {

using RewardMode = testing::TestAdsController::RewardMode;

// The spin panel, opened on its prize strip page.
class SlideSpinManagerTest : public ::testing::Test, public testing::RewardPanelRig {
 protected:
  void SetUp() override {
    spinPanel = Shell("SpinPanel", FillSpinPanel);
    spinPanel->SetActive(true);
    engine.Frame();
    Press(spinPanel, "StripButton");
    engine.Frame();
    page = At(spinPanel, "SlideSpinPanel");
    strip = page->GetComponent<SlideSpinManager>();
    snap = At(page, "Strip")->GetComponent<ScrollSnap>();
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(snap, nullptr);
    ASSERT_TRUE(page->activeInHierarchy());
    snap->onChanged.AddListener([this](int) { steps.push_back(engine.clock().GameTime()); });
  }

  // The same text goes on every panel, so the prize no longer depends on how many steps the spin
  // happens to draw. The second child carries the text that counts as the prize.
  void SetEveryPrize(const std::string& text) {
    for (const Ref<GameObject>& panel : strip->scrollbuttons) panel->Child(1)->GetComponent<Text>()->text = text;
  }
  std::vector<int> PicturesShown() const {
    std::vector<int> shown;
    for (size_t i = 0; i < strip->items_images.size(); ++i) {
      if (strip->items_images[i]->activeSelf()) shown.push_back(static_cast<int>(i));
    }
    return shown;
  }
  bool PointerMoving() const { return At(page, "Arrow")->GetComponent<Animation>()->IsPlaying(); }
  // Also serves as an end condition in RunSpin: a spin that pays nothing opens no dialog and can
  // be recognised only by the page returning to this state.
  bool Idle() const {
    return Clickable(page, "StartButton") && Clickable(page, "CloseButton") && Shown(page, "Hand") &&
           !PointerMoving() && !Shown(page, "RewardDialog") && PicturesShown().empty();
  }
  double ReadAt() const {
    // lines and times are filled in step, so one index serves both. rfind with position 0 accepts
    // a match at the start of the line only, and -1 means no such line was logged.
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].text.rfind("coins appeared", 0) == 0) return times[i];
    }
    return -1.0;
  }
  // Runs frame by frame until the dialog shows or the panel is idle again, noting when each line was logged.
  void RunSpin() {
    // The cap is 360 frames, or 6 s at 60 frames a second. The longest spin needs 49 * 0.05 + 0.5
    // = 2.95 s, so reaching the cap means the strip got stuck.
    for (int frame = 0; frame < 60 * 6; ++frame) {
      engine.Frame();
      for (const LogLine& line : log.Lines()) {
        lines.push_back(line);
        times.push_back(engine.clock().GameTime());
      }
      // Without clearing, the next frame would copy the same lines again with a later time.
      log.Clear();
      // The press before RunSpin must already have made the page busy, or Idle would end the loop
      // after its first frame.
      if (Shown(page, "RewardDialog") || Idle()) return;
    }
    ADD_FAILURE() << "the strip did not finish";
  }

  GameObject* spinPanel = nullptr;
  GameObject* page = nullptr;
  SlideSpinManager* strip = nullptr;
  ScrollSnap* snap = nullptr;
  std::vector<double> steps;
  std::vector<LogLine> lines;
  std::vector<double> times;
};

TEST_F(SlideSpinManagerTest, AGrantedVideoMovesTheStripOnePanelPer50msAndReadsThePrizeHalfASecondAfter) {
  const double pressed = engine.clock().GameTime();
  Press(page, "StartButton");
  EXPECT_FALSE(Clickable(page, "StartButton"));
  EXPECT_FALSE(Clickable(page, "CloseButton"));
  EXPECT_FALSE(Shown(page, "Hand"));
  EXPECT_TRUE(PointerMoving());
  RunSpin();

  ASSERT_GE(strip->tempNo, SlideSpinManager::kMinSteps);
  ASSERT_LE(strip->tempNo, SlideSpinManager::kMaxSteps);
  ASSERT_EQ(static_cast<int>(steps.size()), strip->tempNo);
  EXPECT_NEAR(steps.front(), pressed, 1e-9) << "the first step is taken at once";
  for (size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i] - steps[i - 1], 0.05, 1e-6) << i;
  // Each step lasts 0.05 s (its move, then its wait); the prize is read 0.5 s after the last one.
  EXPECT_NEAR(ReadAt() - (steps.back() + 0.05), 0.5, 1.0 / 60.0 + 1e-6);
  int iterations = 0;
  for (const LogLine& line : lines) iterations += line.text.rfind("Iteration: ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(iterations, strip->tempNo) << "one debug line per step";

  // The prize is the panel at the pointer, paid with the dialog.
  const std::string atPointer = snap->Panel(snap->PanelAtPointer())->Child(1)->GetComponent<Text>()->text;
  EXPECT_EQ(strip->SlideSpincoins, std::stoi(atPointer));
  EXPECT_EQ(Coins(), strip->SlideSpincoins);
  EXPECT_EQ(At(page, "RewardDialog/CoinsText")->GetComponent<Text>()->text, atPointer);
  EXPECT_FALSE(PointerMoving());
  EXPECT_FALSE(Clickable(page, "CloseButton")) << "locked until the dialog is closed";

  Press(page, "RewardDialog/OkButton");
  EXPECT_TRUE(Idle());
}

TEST_F(SlideSpinManagerTest, ASpinTakesThirtyToFortyNineStepsEachEquallyPossible) {
  std::set<int> counts;
  // With 20 equally likely counts, 600 draws miss a given one with a chance of 0.95^600, about
  // 4e-14. The callback is called directly and no frame runs in between, so tempNo is read as soon
  // as it is drawn.
  for (int draw = 0; draw < 600; ++draw) {
    strip->callback_();
    counts.insert(strip->tempNo);
  }
  std::set<int> expected;
  for (int n = 30; n <= 49; ++n) expected.insert(n);
  EXPECT_EQ(counts, expected);
}

TEST_F(SlideSpinManagerTest, EachKnownPrizeShowsItsPictureAndAnyOtherValueIsPaidWithoutOne) {
  struct Case {
    const char* prize;
    int picture;  // -1: none
  };
  // The last two prizes have no picture. " 40 " also shows that spaces around a number are
  // accepted, and std::stoi below reads it as 40 too.
  const Case cases[] = {{"200", 0}, {"500", 1}, {"100", 2},  {"1000", 3}, {"300", 4},
                        {"700", 5}, {"150", 6}, {"250", -1}, {" 40 ", -1}};
  // Coins carry over from case to case, so the expected balance runs 200, 700, 800 and so on.
  int balance = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prize);
    SetEveryPrize(c.prize);
    Press(page, "StartButton");
    RunSpin();
    ASSERT_TRUE(Shown(page, "RewardDialog"));
    balance += std::stoi(c.prize);
    EXPECT_EQ(Coins(), balance);
    EXPECT_EQ(PicturesShown(), c.picture < 0 ? std::vector<int>{} : std::vector<int>{c.picture});
    Press(page, "RewardDialog/OkButton");
    EXPECT_TRUE(Idle());
  }
}

TEST_F(SlideSpinManagerTest, APrizeThatIsNotAWholeNumberPaysNothingAndTheStripGoesBackToIdle) {
  // These are letters, a fraction, an empty text, a negative number and a number above the largest
  // 32-bit int, 2147483647.
  for (const char* text : {"abc", "12.5", "", "-50", "99999999999"}) {
    SCOPED_TRACE(text);
    SetEveryPrize(text);
    // Drops the lines of the previous text, so that its warning cannot satisfy the check for this
    // one.
    lines.clear();
    Press(page, "StartButton");
    RunSpin();
    EXPECT_TRUE(Idle()) << "free for another try, with no dialog";
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(strip->SlideSpincoins, 0);
    bool warned = false;
    for (const LogLine& line : lines) {
      warned |= line.level == LogLevel::Warning &&
                line.text.find("shows \"" + std::string(text) + "\", not a whole number") != std::string::npos;
    }
    EXPECT_TRUE(warned) << "a warning names the text";
  }
  SetEveryPrize("300");
  Press(page, "StartButton");
  RunSpin();
  EXPECT_EQ(Coins(), 300) << "and the next spin pays as usual";
}

TEST_F(SlideSpinManagerTest, WithoutTheVideosRewardTheStripStaysAndPaysNothing) {
  ads->rewardMode = RewardMode::Refuse;
  Press(page, "StartButton");
  // Longer than the longest spin of 2.95 s, so a strip that had started anyway would have recorded
  // steps by now.
  engine.RunFor(4.0);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(Coins(), 0);
  EXPECT_TRUE(Idle());
  EXPECT_EQ(ads->rewardedRequests, 1);
}

}  // namespace
}  // namespace stunt
