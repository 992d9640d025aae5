/*
 * Checks a snapping strip of panels through its public steps: moving changes the current index,
 * lays the panels out by their distance from it, recolours the one under the pointer and tells the
 * listener. The fixture builds the strip and records the reported indexes in changes, which the
 * tests clear before counting. No frames are run, so the effects have to be there when a call
 * returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/packages/scroll_snap.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

namespace stunt {
namespace {

// A prize strip of five panels, each with an image, built as a scene builds it.
struct ScrollSnapFixture : ::testing::Test {
  Engine engine;
  ScrollSnap* strip = nullptr;
  std::vector<int> changes;

  void SetUp() override {
    // The scope stays open to the end of SetUp, so the panels and the listener are in place before
    // it closes.
    Engine::BuildScope build(engine);
    GameObject* holder = engine.CreateObject("prize strip");
    strip = holder->AddComponent<ScrollSnap>();
    strip->spacing = 200.0f;
    for (int i = 0; i < 5; ++i) {
      GameObject* panel = engine.CreateObject("panel " + std::to_string(i), holder);
      panel->AddComponent<UiRect>();
      panel->AddComponent<Image>();
    }
    strip->onChanged.AddListener([this](int index) { changes.push_back(index); });
  }

  // Indexes of the panels whose colour is not opaque black: what a reader of
  // the strip takes for the prize.
  std::vector<int> Marked() const {
    std::vector<int> marked;
    for (int i = 0; i < strip->PanelCount(); ++i) {
      if (strip->Panel(i)->GetComponent<Image>()->color != Color::Black()) marked.push_back(i);
    }
    return marked;
  }
  float PanelX(int index) const { return strip->Panel(index)->GetComponent<UiRect>()->x; }
};

TEST_F(ScrollSnapFixture, MovesOnePanelPerStepAndMarksOnlyThePanelAtThePointer) {
  EXPECT_EQ(Marked(), std::vector<int>{0}) << "marked as soon as the strip is built";
  struct Case {
    int steps;
    int index;
  };
  // Steps add up from case to case, modulo 5: 0 + 1 = 1, then 4, then 9 gives 4, 11 gives 1 and 38
  // gives 3.
  const std::vector<Case> cases = {{1, 1}, {3, 4}, {5, 4}, {7, 1}, {37, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    changes.clear();
    for (int i = 0; i < c.steps; ++i) strip->Next();
    EXPECT_EQ(strip->CurrentIndex(), c.index);
    EXPECT_EQ(Marked(), std::vector<int>{c.index});
    EXPECT_EQ(strip->PanelAtPointer(), c.index);
    EXPECT_EQ(static_cast<int>(changes.size()), c.steps);
    EXPECT_EQ(changes.back(), c.index);
    EXPECT_FLOAT_EQ(PanelX(c.index), 0.0f) << "the current panel sits at the pointer";
  }
}

TEST_F(ScrollSnapFixture, ARingWrapsBothWaysAndAStripWithEndsStopsThere) {
  strip->Previous();
  EXPECT_EQ(strip->CurrentIndex(), 4);
  strip->Next();
  EXPECT_EQ(strip->CurrentIndex(), 0);
  // On a ring the panels sit around the current one on both sides.
  strip->GoTo(4);
  EXPECT_FLOAT_EQ(PanelX(0), 200.0f);
  EXPECT_FLOAT_EQ(PanelX(1), 400.0f);
  // Panel 2 is three steps ahead of panel 4 but two behind, and the shorter way wins: -2 * 200 =
  // -400.
  EXPECT_FLOAT_EQ(PanelX(2), -400.0f);
  EXPECT_FLOAT_EQ(PanelX(3), -200.0f);

  strip->wrapAround = false;
  strip->Refresh();
  // Without the ring the distance is the plain difference: (0 - 4) * 200.
  EXPECT_FLOAT_EQ(PanelX(0), -800.0f);
  changes.clear();
  strip->Next();
  EXPECT_EQ(strip->CurrentIndex(), 4);
  strip->GoTo(0);
  strip->Previous();
  EXPECT_EQ(strip->CurrentIndex(), 0);
  EXPECT_EQ(changes, std::vector<int>{0}) << "only the step that moved is reported";

  LogCapture log;
  strip->GoTo(5);
  strip->GoTo(-1);
  EXPECT_EQ(strip->CurrentIndex(), 0);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
  EXPECT_TRUE(log.ContainsSubstring("ScrollSnap on 'prize strip': no panel 5 among 5"));
}

TEST_F(ScrollSnapFixture, APointerBesideTheCurrentPanelMarksItsNeighbourAndColoursAreSettable) {
  strip->pointerX = 190.0f;  // about one panel to the right
  // With a grey normal colour Marked() would count unmarked panels too, so colours are compared
  // directly until black is set again.
  strip->normalColor = Color{0.2f, 0.2f, 0.2f, 1.0f};
  strip->GoTo(2);
  EXPECT_EQ(strip->PanelAtPointer(), 3);
  EXPECT_EQ(strip->Panel(3)->GetComponent<Image>()->color, Color::White());
  EXPECT_EQ(strip->Panel(0)->GetComponent<Image>()->color, strip->normalColor);

  strip->GoTo(4);
  EXPECT_EQ(strip->PanelAtPointer(), 0) << "round the ring";
  strip->wrapAround = false;
  strip->normalColor = Color::Black();
  strip->Refresh();
  // Position 4 + 1 is 5, which is past the last panel once the ring is off.
  EXPECT_EQ(strip->PanelAtPointer(), -1);
  EXPECT_TRUE(Marked().empty()) << "past the end nothing is under the pointer";
}

}  // namespace
}  // namespace stunt
