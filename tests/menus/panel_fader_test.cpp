/*
 * Checks how PanelFader takes a panel's canvas group through fade-in, hold and fade-out, and when
 * it shows and hides the panel. With the default times these last 1, 0.6 and 1 seconds, so a panel
 * started at 0 is hidden at 2.6. FadeIn notes the start and RunTo steps to moments counted from
 * it, which must be given in rising order.
 */
#include "menus/panel_fader.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/ui/canvas_group.h"

namespace stunt {
namespace {

// A hidden panel with its canvas group, and the fader on the canvas above it.
class PanelFaderTest : public ::testing::Test {
 protected:
  PanelFaderTest() {
    GameObject* canvas = engine.CreateObject("Canvas");
    GameObject* panel = engine.CreateObject("RewardToast", canvas);
    group = panel->AddComponent<CanvasGroup>();
    // Starts hidden, so a shown panel proves that the fader switched it on.
    panel->SetActive(false);
    fader = canvas->AddComponent<PanelFader>();
    fader->panelCanvasGroup = group;
  }

  bool Shown() const { return group->gameObject()->activeSelf(); }
  // Runs until `seconds` after the fade-in was asked for.
  void RunTo(double seconds) { engine.RunFor(seconds - (engine.clock().GameTime() - start)); }
  void FadeIn() {
    start = engine.clock().GameTime();
    fader->StartFadeIn();
  }

  // In a one-second fade a frame moves alpha by about 0.017, so the tolerance of two frames is
  // about 0.033.
  static constexpr float kFrame = 1.0f / 60.0f;
  Engine engine;
  CanvasGroup* group = nullptr;
  PanelFader* fader = nullptr;
  double start = 0.0;
};

TEST_F(PanelFaderTest, FadesInOverOneSecondHoldsAndFadesOut) {
  FadeIn();
  EXPECT_TRUE(Shown());
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  EXPECT_TRUE(fader->isFading);

  RunTo(0.5);
  EXPECT_NEAR(group->alpha(), 0.5f, 2 * kFrame);
  fader->StartFadeIn();  // ignored while fading
  EXPECT_NEAR(group->alpha(), 0.5f, 2 * kFrame);

  RunTo(1.3);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  EXPECT_FALSE(fader->isFading);
  // The fade-out began at 1.6, so half a second later alpha is back at one half.
  RunTo(2.1);
  EXPECT_NEAR(group->alpha(), 0.5f, 2 * kFrame);
  EXPECT_TRUE(fader->isFading);
  RunTo(2.55);
  EXPECT_TRUE(Shown());
  RunTo(2.65);
  EXPECT_FALSE(Shown());
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(fader->isFading);
}

TEST_F(PanelFaderTest, AFadeInDuringTheHoldStartsOverAndPushesTheFadeOutBack) {
  FadeIn();
  RunTo(1.3);
  fader->StartFadeIn();
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  RunTo(1.8);  // the first hold ended while the second fade ran: its fade-out was turned away
  EXPECT_TRUE(Shown());
  EXPECT_NEAR(group->alpha(), 0.5f, 2 * kFrame);
  RunTo(2.5);  // the second fade-in ended at 2.3 and holds until 2.9
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  RunTo(3.4);
  EXPECT_NEAR(group->alpha(), 0.5f, 2 * kFrame);
  RunTo(3.95);
  EXPECT_FALSE(Shown());
}

TEST_F(PanelFaderTest, WithDurationZeroItShowsFullyHoldsAndThenHides) {
  fader->fadeDuration = 0.0f;
  FadeIn();
  EXPECT_TRUE(Shown());
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  EXPECT_FALSE(fader->isFading);
  RunTo(0.58);
  EXPECT_TRUE(Shown());
  // The hold of 0.6 still applies without a fade; two frames of slack let the hiding take effect.
  RunTo(0.6 + 2 * kFrame);
  EXPECT_FALSE(Shown());
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

TEST_F(PanelFaderTest, TimingFollowsTheGameClock) {
  FadeIn();
  engine.clock().SetTimeScale(0.0f);
  engine.RunFor(5.0);
  EXPECT_TRUE(fader->isFading);
  EXPECT_LT(group->alpha(), 2 * kFrame);
}

TEST_F(PanelFaderTest, AFadeCutOffByItsObjectGoingAwayDoesNotBlockTheNextOne) {
  FadeIn();
  RunTo(0.3);
  // Switching the object off cuts the fade short. If isFading stayed raised, the next StartFadeIn
  // would be ignored and alpha would not return to 0.
  fader->gameObject()->SetActive(false);
  fader->gameObject()->SetActive(true);
  fader->StartFadeIn();
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  EXPECT_TRUE(fader->isFading);
}

TEST(PanelFaderNoPanelTest, WithoutAPanelTheFadeSaysSoAndStillCompletes) {
  Engine engine;
  LogCapture log;
  auto* fader = engine.CreateObject("Canvas")->AddComponent<PanelFader>();
  fader->StartFadeIn();
  // Longer than the whole 2.6-second run, so the fade has had time to finish without a panel.
  engine.RunFor(3.0);
  EXPECT_FALSE(fader->isFading);
  EXPECT_TRUE(log.ContainsSubstring("PanelFader on 'Canvas': no panel canvas group"));
}

}  // namespace
}  // namespace stunt
