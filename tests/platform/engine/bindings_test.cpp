#include <gtest/gtest.h>

#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

struct Menu : Component {
  int played = 0;
  int level = 0;
  float volume = 0.5f;
  std::string title = "Main";
  Ref<GameObject> settingsPanel;
  void play() { ++played; }
  void select_level(int n) { level = n; }
  const ClassBindings* GetBindings() const override {
    static const ClassBindings b = ClassBindings("Menu")
                                       .Op("play", &Menu::play)
                                       .Op("select_level", &Menu::select_level)
                                       .Field("volume", &Menu::volume)
                                       .Field("title", &Menu::title)
                                       .Field("settingsPanel", &Menu::settingsPanel);
    return &b;
  }
};

struct BindingsFixture : ::testing::Test {
  Engine engine;
  Menu* menu = engine.CreateObject("menu")->AddComponent<Menu>();
};

TEST_F(BindingsFixture, OperationsAreCalledByNameWithTheirArgumentForm) {
  std::string error;
  EXPECT_TRUE(CallOperation(*menu, "play", std::nullopt, &error));
  EXPECT_TRUE(CallOperation(*menu, "select_level", 7, &error));
  EXPECT_EQ(menu->played, 1);
  EXPECT_EQ(menu->level, 7);

  struct Case {
    const char* op;
    std::optional<int> arg;
    const char* error;
  };
  for (const Case& c : {Case{"select_level", std::nullopt, "Menu.select_level needs an int argument"},
                        Case{"play", 3, "Menu.play takes no argument"},
                        Case{"fly", std::nullopt, "Menu has no operation 'fly'"}}) {
    EXPECT_FALSE(CallOperation(*menu, c.op, c.arg, &error)) << c.op;
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(BindingsFixture, FieldsReadByNameIncludingObjectReferences) {
  GameObject* panel = engine.CreateObject("Settings Panel");
  menu->settingsPanel = panel;
  EXPECT_EQ(FieldValueText(*ReadField(*menu, "volume")), "0.5");
  EXPECT_EQ(FieldValueText(*ReadField(*menu, "title")), "Main");
  const FieldValue ref = *ReadField(*menu, "settingsPanel");
  EXPECT_EQ(std::get<Ref<Object>>(ref).Get(), panel);
  EXPECT_EQ(FieldValueText(ref), "Settings Panel");
  EXPECT_FALSE(ReadField(*menu, "missing").has_value());
}

TEST_F(BindingsFixture, LiveComponentIsFoundByClassNameActiveFirst) {
  Menu* second = engine.CreateObject("menu 2")->AddComponent<Menu>();
  menu->gameObject()->SetActive(false);
  EXPECT_EQ(engine.FindComponentByClass("Menu"), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(engine.FindComponentByClass("Menu"), menu);
  EXPECT_EQ(engine.FindComponentByClass("Nope"), nullptr);
}

TEST_F(BindingsFixture, BoundButtonCallSkipsDeadTargetsAndReportsUnknownOperations) {
  LogCapture log;
  auto click = BoundCall(Ref<Component>(menu), "select_level", 3);
  auto bad = BoundCall(Ref<Component>(menu), "nothing");
  click();
  bad();
  EXPECT_EQ(menu->level, 3);
  EXPECT_TRUE(log.ContainsSubstring("Button on 'menu': Menu has no operation 'nothing'"));
  engine.Destroy(menu->gameObject());
  engine.Frame();
  click();  // no crash
}

}  // namespace
}  // namespace stunt
