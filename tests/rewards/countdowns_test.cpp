/*
 * Runs the reward countdowns on a simulated clock and compares their texts, flags and follow-up
 * actions with the game time that has passed. The first fixture builds a lone TimerGift; the
 * second builds reward, revive and gift box objects around a disabled GamePlayManager, whose
 * methods the buttons and countdowns reach. Both take the engine, canvas and ads controller from
 * RewardPanelRig, so video requests can be counted without a real ad.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_play_manager.h"
#include "platform/engine/bindings.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "rewards/countdown_time.h"
#include "rewards/reward_panel_rig.h"
#include "rewards/timer1.h"
#include "rewards/timer_gift.h"
#include "scenes/reward_panels.h"

namespace stunt {
namespace {

// --- Minute-and-second countdowns ---------------------------------------------------------------

class GiftCountdownTest : public ::testing::Test, public testing::RewardPanelRig {
 protected:
  // Builds the timer on a hidden panel, so its time and labels are in place before it is first
  // enabled. The caller has to activate the object to start the count.
  TimerGift& Gift(float seconds) {
    Engine::BuildScope build(engine);
    GameObject* object = ui.Panel(canvas, "Gift", {0, 0, 200, 100}, false);
    auto* timer = object->AddComponent<TimerGift>();
    timer->_Time = seconds;
    timer->minutes = ui.Label(object, "Minutes", "", {});
    timer->seconds = ui.Label(object, "Seconds", "", {});
    return *timer;
  }
  static std::string Shown(const TimerGift& t) { return t.minutes->text + ":" + t.seconds->text; }
};

TEST_F(GiftCountdownTest, NinetySecondsShowOneMinuteTwentyNineAndCountOnlyAtNormalClockSpeed) {
  TimerGift& timer = Gift(90.0f);
  timer.gameObject()->SetActive(true);
  engine.Frame();
  // One frame has already been taken off 90, which leaves a little over 89 seconds: 1 minute and
  // 29 whole seconds.
  EXPECT_EQ(Shown(timer), "01:29");
  EXPECT_EQ(TimerGift::mint, 1.0f);
  EXPECT_EQ(TimerGift::sec, 29.0f);

  // Only a time scale of exactly 1 lets this timer count. Slow motion and double speed freeze it
  // just as a full pause does.
  for (const float speed : {0.0f, 0.1f, 0.5f, 2.0f}) {
    SCOPED_TRACE(speed);
    engine.clock().SetTimeScale(speed);
    const float before = timer.Timer();
    engine.RunFor(2.0);
    EXPECT_EQ(timer.Timer(), before);
    EXPECT_EQ(Shown(timer), "01:29");
  }
  engine.clock().SetTimeScale(1.0f);
  engine.RunFor(30.0);
  // 30 seconds and one frame are gone from 90, so just under 60 remain and the minute has already
  // dropped to 0.
  EXPECT_EQ(Shown(timer), "00:59");
}

TEST_F(GiftCountdownTest, ARunOutCountdownKeepsItsLastTextsUntilEnabledAgain) {
  TimerGift& timer = Gift(1.5f);
  timer.gameObject()->SetActive(true);
  engine.RunFor(2.0);
  EXPECT_FALSE(timer.isGameStarted);
  EXPECT_EQ(Shown(timer), "00:00");
  // Switching the object off and on is what restarts the timer; the run-out state does not clear
  // by itself.
  timer.gameObject()->SetActive(false);
  timer.gameObject()->SetActive(true);
  EXPECT_TRUE(timer.isGameStarted);
  EXPECT_EQ(timer.Timer(), 1.5f) << "starts over from its configured time";
}

// --- The gameplay scene's countdowns, with a controller that has not started a level -------------------

class GameplayCountdownTest : public ::testing::Test, public testing::RewardPanelRig {
 protected:
  void SetUp() override {
    Engine::BuildScope build(engine);
    manager = engine.CreateObject("GamePlayManager")->AddComponent<GamePlayManager>();
    // The controller is disabled so that it does not run a level, yet its methods can still be
    // called by the buttons, which name them as strings.
    manager->SetEnabled(false);
    const Ref<Component> target(manager);
    rewardPanel = ui.Panel(canvas, "ads_panel", {}, false);
    ui.ButtonTo(rewardPanel, "DoubleButton", "DOUBLE IT", {}, target, "double_coins_videonew");
    revivePanel = ui.Panel(canvas, "revive_panel", {}, false);
    ui.ButtonTo(revivePanel, "ReviveButton", "REVIVE", {}, target, "revive_panel_video_button");
    giftBox = ui.ButtonTo(canvas, "GiftBox", "", {}, target, "watchRewardVideo")->gameObject();
    giftBox->SetActive(false);
    manager->Gift_box = giftBox->GetComponent<Button>();
    // This comes last because it adds the countdowns to the panels and the gift box created above.
    AddCountdownsAndMultiplier(engine, canvas, rewardPanel, revivePanel, giftBox);
  }

  CountdownTime& CountdownOn(GameObject* panel) const { return *At(panel, "Countdown")->GetComponent<CountdownTime>(); }

  GamePlayManager* manager = nullptr;
  GameObject* rewardPanel = nullptr;
  GameObject* revivePanel = nullptr;
  GameObject* giftBox = nullptr;
};

TEST_F(GameplayCountdownTest, ThePanelCountdownStartsItsVideoAfterFourSecondsOnlyWhileTheOfferIsOpen) {
  struct Case {
    const char* name;
    bool win;
    int closeadspanel;
    int videos;
  };
  const Case cases[] = {{"win panel", true, 0, 1},
                        {"win panel, offer closed before", true, 1, 0},
                        {"fail panel", false, 0, 1},
                        {"fail panel, offer closed before", false, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrefStore::SetInt(PrefKeys::CloseAdsPanel, c.closeadspanel);
    PrefStore::SetInt(PrefKeys::TotalEarning, 0);
    manager->earning = 150;
    // The four cases share one controller and one log, so the request count and the log are
    // cleared before each panel opens.
    ads->rewardedRequests = 0;
    log.Clear();
    GameObject* panel = c.win ? rewardPanel : revivePanel;
    panel->SetActive(true);
    const double opened = engine.clock().GameTime();
    CountdownTime& countdown = CountdownOn(panel);
    // Opening a panel makes its own countdown the shared instance, replacing that of the panel
    // used before.
    EXPECT_EQ(CountdownTime::instance.Get(), &countdown);

    std::vector<std::string> shown;
    // The 100 second limit covers the whole test, not one case. Four cases of about 9 seconds each
    // stay well below it.
    while (engine.clock().GameTime() < 100.0 && countdown.timer_start) {
      engine.Frame();
      const std::string text = countdown.gameObject()->GetComponent<Text>()->text;
      // A text is recorded only when it changes. The first frame already takes the count below 4,
      // so the list begins with 3.
      if (shown.empty() || shown.back() != text) shown.push_back(text);
      // 0.02 is slightly more than one frame of 1/60 s, so the request may come in the final frame
      // but not earlier.
      if (countdown.currentTime > 0.02f) {
        EXPECT_EQ(ads->rewardedRequests, 0);
      }
    }
    EXPECT_NEAR(engine.clock().GameTime() - opened, 4.0, 1.5 / 60.0);
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_TRUE(log.Contains("Timer finished!"));
    EXPECT_EQ(ads->rewardedRequests, c.videos);
    if (c.win) {
      // With earning at 150 a granted video pays 300; a case without a video expects 0.
      EXPECT_EQ(Coins(), c.videos * 300) << "the doubling video pays twice the win";
    }
    // 5 seconds is longer than a full countdown, so one that started over would show up as another
    // request.
    engine.RunFor(5.0);
    EXPECT_EQ(ads->rewardedRequests, c.videos) << "once run out, it stays quiet";
    panel->SetActive(false);
    engine.Frame();
  }
}

TEST_F(GameplayCountdownTest, ThePlayersOwnVideoPressOrDisableTimerStopsTheCountdown) {
  PrefStore::SetInt(PrefKeys::CloseAdsPanel, 0);
  // Holding the reward keeps the pressed video unfinished while time goes on.
  ads->rewardMode = testing::TestAdsController::RewardMode::Hold;
  rewardPanel->SetActive(true);
  engine.RunFor(1.0);
  Press(rewardPanel, "DoubleButton");
  revivePanel->SetActive(true);
  engine.RunFor(1.0);
  ASSERT_TRUE(CallOperation(CountdownOn(revivePanel), "disableTimer", std::nullopt, nullptr));
  // About 3 seconds were left on each countdown, so 6 would let either one run out if it were
  // still counting.
  engine.RunFor(6.0);
  EXPECT_EQ(ads->rewardedRequests, 1) << "only the pressed offer asked for a video";
  EXPECT_FALSE(CountdownOn(rewardPanel).timer_start);
  // 4 seconds less the one that ran before the stop.
  EXPECT_NEAR(CountdownOn(revivePanel).currentTime, 3.0f, 0.05f) << "stopped where it stood";
}

TEST_F(GameplayCountdownTest, TheGiftBoxGoesAwayWhenItsCountdownRunsOutAndComesBackCountingAgain) {
  Timer1& timer = *giftBox->GetComponent<Timer1>();
  // The time is shortened before the box is shown, because the timer takes it over when it is
  // enabled.
  timer._Time = 2.0f;
  manager->show_gift_box();
  engine.Frame();
  EXPECT_EQ(timer.minutes->text + ":" + timer.seconds->text, "00:01");
  EXPECT_EQ(Timer1::sec, 1.0f);
  ASSERT_TRUE(RunUntil([&] { return !giftBox->activeSelf(); }, 2.1));
  EXPECT_NEAR(engine.clock().GameTime(), 2.0 + 2.0 / 60.0, 2.0 / 60.0);
  EXPECT_TRUE(manager->IsInvoking("show_gift_box")) << "the controller brings it back";
  const double gone = engine.clock().GameTime();
  // The box returns after a delay between 3 and 7 seconds; the wait allows half a second more, and
  // the checks below allow 0.05 s for frame steps.
  ASSERT_TRUE(RunUntil([&] { return giftBox->activeSelf(); }, 7.5));
  const double away = engine.clock().GameTime() - gone;
  EXPECT_GE(away, 3.0 - 0.05);
  EXPECT_LE(away, 7.0 + 0.05);
  EXPECT_TRUE(timer.isGameStarted);
  EXPECT_EQ(timer.Timer(), 2.0f);
}

}  // namespace
}  // namespace stunt
