/*
 * Checks when a Button passes a click on to its listeners, given its own state, its parents and
 * the canvas groups above it. Each case changes a clickable button in one way, then compares
 * IsClickable with the number of clicks counted. A second test presses the button by operation
 * name, as scripts do.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"

namespace stunt {
namespace {

// canvas (group) > panel (group) > button
struct ButtonFixture : ::testing::Test {
  // Members are initialised in the order they are declared, so the engine must come first, then
  // each parent before its child, then the components.
  Engine engine;
  GameObject* canvas = engine.CreateObject("Canvas");
  GameObject* panel = engine.CreateObject("Panel", canvas);
  GameObject* buttonObject = engine.CreateObject("Play", panel);
  CanvasGroup* canvasGroup = canvas->AddComponent<CanvasGroup>();
  CanvasGroup* panelGroup = panel->AddComponent<CanvasGroup>();
  Button* button = buttonObject->AddComponent<Button>();
  int clicks = 0;

  void SetUp() override {
    button->onClick.AddListener([this] { ++clicks; });
  }
};

TEST_F(ButtonFixture, ClickReachesListenersOnlyWhenThePressCouldHappen) {
  struct Case {
    const char* name;
    std::function<void(ButtonFixture&)> setUp;
    bool reaches;
  };
  const Case cases[] = {
      {"plain button", [](ButtonFixture&) {}, true},
      {"not interactable", [](ButtonFixture& f) { f.button->interactable = false; }, false},
      {"component disabled", [](ButtonFixture& f) { f.button->SetEnabled(false); }, false},
      {"parent inactive", [](ButtonFixture& f) { f.panel->SetActive(false); }, false},
      {"outer group locked", [](ButtonFixture& f) { f.canvasGroup->interactable = false; }, false},
      {"locked group disabled",
       [](ButtonFixture& f) {
         // The lock is set and its component then switched off: a disabled group no longer counts,
         // so the click goes through.
         f.canvasGroup->interactable = false;
         f.canvasGroup->SetEnabled(false);
       },
       true},
      {"inner group ignores the locked outer one",
       [](ButtonFixture& f) {
         f.canvasGroup->interactable = false;
         f.panelGroup->ignoreParentGroups = true;
       },
       true},
      {"inner group locked despite ignoring parents",
       [](ButtonFixture& f) {
         // Ignoring parent groups cuts off the groups above, not the group's own lock.
         f.panelGroup->interactable = false;
         f.panelGroup->ignoreParentGroups = true;
       },
       false},
  };
  for (const Case& c : cases) {
    // Back to a clickable button before each case.
    button->interactable = true;
    button->SetEnabled(true);
    panel->SetActive(true);
    canvasGroup->interactable = true;
    canvasGroup->SetEnabled(true);
    panelGroup->interactable = true;
    panelGroup->ignoreParentGroups = false;
    clicks = 0;

    c.setUp(*this);
    EXPECT_EQ(button->IsClickable(), c.reaches) << c.name;
    // Called without asking IsClickable first, since Click has to refuse by itself.
    button->Click();
    EXPECT_EQ(clicks, c.reaches ? 1 : 0) << c.name;
  }
}

TEST_F(ButtonFixture, ScriptsPressThroughTheBoundClickOperation) {
  std::string error;
  ASSERT_TRUE(CallOperation(*button, "Click", std::nullopt, &error)) << error;
  EXPECT_EQ(clicks, 1);
  canvasGroup->interactable = false;
  // The operation still succeeds on a locked button. Success means that Click was found and
  // called, and the unchanged count shows that no listener heard it.
  ASSERT_TRUE(CallOperation(*button, "Click", std::nullopt, &error)) << error;
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(FieldValueText(*ReadField(*button, "clickable")), "false");
}

}  // namespace
}  // namespace stunt
