/*
 * Checks how components are reached by name: each class describes its operations, fields, records
 * and queries in a ClassBindings, and free functions look names up there to read a value or make a
 * call. Failed reads give no value, while failed calls return false and fill in an error text.
 * Menu covers plain members and operations, Ads covers lists, records, queries and text arguments.
 * The later tests add lookup by class name and button calls that hold a reference to their target.
 */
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
  // The table is built on the first call and lives until the program ends, so the returned pointer
  // stays valid and all Menu objects share it.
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

struct Unit {
  std::string id;
  int sent = 0;
};

struct Ads : Component {
  std::vector<Unit> units{{"a", 1}, {"b", 2}};
  std::vector<Ref<GameObject>> marks;
  Unit main{"m", 7};
  std::string logged;
  bool Ready(int i) const { return i == 1; }
  void Log(const std::string& name) { logged = name; }
  // One description of Unit serves both the list and the single member.
  static const RecordBindings& UnitRecord() {
    static const RecordBindings r = RecordBindings("Unit").Field("id", &Unit::id).Field("sent", &Unit::sent);
    return r;
  }
  // The lambda for Log receives a plain Component, and its static_cast is valid only while this
  // table is used with Ads objects.
  const ClassBindings* GetBindings() const override {
    static const ClassBindings b =
        ClassBindings("Ads")
            .Record("units", &Ads::units, UnitRecord())
            .Record("main", &Ads::main, UnitRecord())
            .Field("marks", &Ads::marks)
            .QueryInt("Ready", &Ads::Ready)
            .OpText("Log", [](Component& c, const std::string& s) { static_cast<Ads&>(c).Log(s); });
    return &b;
  }
};

TEST(BindingsShapes, ListsRecordsQueriesAndTextArgumentsReadAndCallByName) {
  Engine engine;
  Ads* ads = engine.CreateObject("ads")->AddComponent<Ads>();
  ads->marks.push_back(engine.CreateObject("Mark 0"));
  struct Case {
    const char* field;
    const char* text;  // null: does not read
  };
  // A bare list reads as its length, a reference as its object's name, and a query takes its
  // argument in brackets. An index out of range, negative, not a number or unclosed gives no
  // value, as does an index on a single record or a list of records used without one.
  for (const Case& c :
       {Case{"units", "2"}, Case{"units[1].id", "b"}, Case{"units[0].sent", "1"}, Case{"units[2].id", nullptr},
        Case{"units[0].nope", nullptr}, Case{"units.id", nullptr}, Case{"main.sent", "7"},
        Case{"main[0].sent", nullptr}, Case{"marks[0]", "Mark 0"}, Case{"marks[1]", nullptr}, Case{"marks", "1"},
        Case{"Ready[1]", "true"}, Case{"Ready[0]", "false"}, Case{"marks[x]", nullptr}, Case{"marks[-1]", nullptr},
        Case{"marks[0", nullptr}}) {
    const auto value = ReadField(*ads, c.field);
    EXPECT_EQ(value.has_value(), c.text != nullptr) << c.field;
    if (value && c.text) {
      EXPECT_EQ(FieldValueText(*value), c.text) << c.field;
    }
  }
  std::string error;
  EXPECT_TRUE(CallOperationText(*ads, "Log", "two words", &error));
  EXPECT_EQ(ads->logged, "two words");
  // Leaving the argument out is an error; it is not passed on as an empty text.
  EXPECT_FALSE(CallOperation(*ads, "Log", std::nullopt, &error));
  EXPECT_EQ(error, "Ads.Log needs a text argument");
  EXPECT_FALSE(CallOperationText(*ads, "Ready", "1", &error));
  EXPECT_EQ(error, "Ads.Ready takes an int argument, not a text");
  EXPECT_EQ(NearestNames(*ads->GetBindings(), "redy", 1), std::vector<std::string>{"Ready"});

  // The double space does not make an empty word: "true" is still word 1.
  const TextArgs args("3  true 0.5 word");
  EXPECT_EQ(args.Int(0, -1), 3);
  EXPECT_TRUE(args.Bool(1, false));
  EXPECT_FLOAT_EQ(args.Float(2, 0.0f), 0.5f);
  // A word that is not a number gives the default, and a position past the end gives an empty
  // word.
  EXPECT_EQ(args.Int(3, -1), -1);
  EXPECT_EQ(args.Word(9), "");
}

// engine must stay declared before menu, whose initializer uses it.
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
  for (const Case& c :
       {Case{"select_level", std::nullopt, "Menu.select_level needs an int argument"},
        Case{"play", 3, "Menu.play takes no argument"}, Case{"fly", std::nullopt, "Menu has no operation 'fly'"}}) {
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
  // The field is a Ref<GameObject>, but it is read out as a Ref<Object>, the type to ask the
  // variant for.
  EXPECT_EQ(std::get<Ref<Object>>(ref).Get(), panel);
  EXPECT_EQ(FieldValueText(ref), "Settings Panel");
  EXPECT_FALSE(ReadField(*menu, "missing").has_value());
}

TEST_F(BindingsFixture, LiveComponentIsFoundByClassNameActiveFirst) {
  Menu* second = engine.CreateObject("menu 2")->AddComponent<Menu>();
  menu->gameObject()->SetActive(false);
  // The first menu was created earlier, but an active component goes before an inactive one.
  EXPECT_EQ(engine.FindComponentByClass("Menu"), second);
  second->gameObject()->SetActive(false);
  // With both inactive, the one created first is still found rather than null.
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
  // The frame lets the destruction take effect, so the click below meets a reference whose target
  // is gone.
  engine.Frame();
  click();  // no crash
}

}  // namespace
}  // namespace stunt
