/*
 * Exercises small menu components one at a time, on objects that each test creates itself rather
 * than in a loaded scene. The fixture installs a host device whose memory size and render pipeline
 * a test can set, and a log capture that collects what the components report. Tests move time on
 * by running the engine for a chosen span, which lets them check delays and rotation by
 * calculation. Where a component reacts to its panel being shown, the panel is switched off before
 * the component is added, so that the first showing is under the test's control.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "menus/cross_manage.h"
#include "menus/disable_select_button.h"
#include "menus/getcolor.h"
#include "menus/main_menu.h"
#include "menus/render_pipeline_settings.h"
#include "menus/rotatebtn.h"
#include "menus/share_app_link.h"
#include "menus/test_component.h"
#include "platform/device/host_android_bridge.h"
#include "platform/device/host_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace stunt {
namespace {

class UiBehavioursTest : public ::testing::Test {
 protected:
  UiBehavioursTest() { Device::Install(&device); }
  // The destructor body runs before the members are destroyed, so the device is taken out of use
  // while it still exists.
  ~UiBehavioursTest() override { Device::Install(nullptr); }

  HostDevice device;
  Engine engine;
  LogCapture log;
};

TEST_F(UiBehavioursTest, RotateButtonTurnsFiftyDegreesPerSecondOfGameTime) {
  auto* spinner = engine.CreateObject("SpinButton")->AddComponent<rotatebtn>();
  engine.RunFor(1.0);
  // One second at 50 degrees per second stays well below a full turn, so the angle can be compared
  // directly. The tolerance of 1 degree equals 0.02 s of turning, which allows for the length of a
  // frame.
  EXPECT_NEAR(spinner->transform().LocalEulerAngles().z, 50.0f, 1.0f);
  // With the time scale at 0, another second of running must add nothing, which shows that the
  // turn follows scaled time.
  engine.clock().SetTimeScale(0.0f);
  engine.RunFor(1.0);
  EXPECT_NEAR(spinner->transform().LocalEulerAngles().z, 50.0f, 1.0f);
}

TEST_F(UiBehavioursTest, SelectButtonHidesWhenThePanelOpensAndClosesAndTheMenuHighlightGoesWithIt) {
  GameObject* highlight = engine.CreateObject("Highlighter");
  auto* menu = engine.CreateObject("MainMenu")->AddComponent<MainMenu>();
  menu->SetEnabled(false);  // only its instance and highlight are needed
  menu->_HighlighterLevelSelection = highlight;
  GameObject* panel = engine.CreateObject("LevelsPanel");
  // The panel is off while the component is added and its button assigned, so the first
  // SetActive(true) finds _SelectButton already set.
  panel->SetActive(false);
  GameObject* select = engine.CreateObject("SelectButton");
  auto* hider = panel->AddComponent<Disable_SelectButton>();
  hider->_SelectButton = select;

  panel->SetActive(true);
  EXPECT_FALSE(select->activeSelf());
  select->SetActive(true);  // the player chose a level
  panel->SetActive(false);
  EXPECT_FALSE(select->activeSelf());
  EXPECT_FALSE(highlight->activeSelf());

  // The menu was there before and is now gone. Closing the panel must still hide the select button
  // instead of failing on the missing menu.
  engine.Destroy(menu->gameObject());
  engine.Frame();
  panel->SetActive(true);
  select->SetActive(true);
  panel->SetActive(false);  // no menu: only the button
  EXPECT_FALSE(select->activeSelf());
}

// The cross-promotion button on a panel that the player opens and closes.
class CrossManageTest : public UiBehavioursTest {
 protected:
  // The parts are added under an inactive panel, so no wait begins until a test shows it. Button
  // and Image come before _CrossManage, so both are present whenever it first runs.
  CrossManageTest() {
    panel = engine.CreateObject("ExitPanel");
    panel->SetActive(false);
    GameObject* promo = engine.CreateObject("CrossPromo", panel);
    button = promo->AddComponent<Button>();
    image = promo->AddComponent<Image>();
    cross = promo->AddComponent<_CrossManage>();
  }
  // Both parts must be on, so a false result only says that at least one is off. That is why the
  // button_Status case checks the two separately after switching off.
  bool Revealed() const { return button->IsClickable() && image->enabled(); }

  GameObject* panel = nullptr;
  Button* button = nullptr;
  Image* image = nullptr;
  _CrossManage* cross = nullptr;
};

TEST_F(CrossManageTest, RevealsOnceDelaySecondsAfterEachShowingOfThePanel) {
  panel->SetActive(true);
  EXPECT_FALSE(Revealed());
  // The delay is bracketed: still hidden after 2.9 s and revealed after 3.1 s.
  engine.RunFor(2.9);
  EXPECT_FALSE(Revealed());
  engine.RunFor(0.2);
  EXPECT_TRUE(Revealed());
  engine.RunFor(10.0);
  EXPECT_TRUE(Revealed());  // stays, no blinking
  EXPECT_TRUE(cross->gameObject()->activeInHierarchy());

  panel->SetActive(false);
  // Closing and opening again with no frame in between must still hide the button and begin a new
  // wait.
  panel->SetActive(true);
  EXPECT_FALSE(Revealed());
  engine.RunFor(3.1);
  EXPECT_TRUE(Revealed());
}

TEST_F(CrossManageTest, APanelClosedDuringTheWaitStartsOverWhenItShowsAgain) {
  panel->SetActive(true);
  engine.RunFor(2.0);
  panel->SetActive(false);
  engine.RunFor(5.0);
  panel->SetActive(true);
  // If the wait were carried over, 2 s before the closing and 2 s after it would make 4 s and
  // reveal the button here. It stays hidden, so the count began at zero; another 1.1 s makes 3.1 s
  // and reveals it.
  engine.RunFor(2.0);
  EXPECT_FALSE(Revealed());
  engine.RunFor(1.1);
  EXPECT_TRUE(Revealed());
}

TEST_F(CrossManageTest, ButtonStatusSetsThePressAndTheImageTogether) {
  panel->SetActive(true);
  // No time has run since the panel was shown, so this call reveals the button without waiting for
  // the delay.
  cross->button_Status(1);
  EXPECT_TRUE(Revealed());
  cross->button_Status(0);
  EXPECT_FALSE(button->interactable);
  EXPECT_FALSE(image->enabled());
}

TEST_F(UiBehavioursTest, ShareOpensThePlainTextShareSheetEvenWithAnEmptyBody) {
  auto* share = engine.CreateObject("ShareButton")->AddComponent<ShareAppLink>();
  share->subject = "Stunt cars";
  share->body = "";
  share->shareText();
  const auto& records = HostAndroidBridge::Default().Records();
  // The size checks are ASSERTs because the lines after them index the first record and then two
  // extras.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].delivered);
  EXPECT_EQ(records[0].action, HostAndroidBridge::kSendAction);
  EXPECT_EQ(records[0].share.type, "text/plain");
  EXPECT_EQ(records[0].share.chooserTitle, "Share Via");
  ASSERT_EQ(records[0].share.extras.size(), 2u);
  // These are Android's standard extra names, which receiving apps look up, so they must match to
  // the letter.
  EXPECT_EQ(records[0].share.extras[0].name, "android.intent.extra.SUBJECT");
  EXPECT_EQ(records[0].share.extras[0].value, "Stunt cars");
  EXPECT_EQ(records[0].share.extras[1].name, "android.intent.extra.TEXT");
  EXPECT_EQ(records[0].share.extras[1].value, "");
}

TEST_F(UiBehavioursTest, AShareRefusedByThePhoneIsLoggedAndNothingElseHappens) {
  HostAndroidBridge::Default().SetFailure("no app takes text/plain");
  auto* share = engine.CreateObject("ShareButton")->AddComponent<ShareAppLink>();
  share->shareText();
  // The message has to name the component, its object and the reason given by the bridge; only the
  // first part of that reason is matched.
  EXPECT_TRUE(log.ContainsSubstring("ShareAppLink on 'ShareButton': the share sheet did not open: no app takes"));
}

TEST_F(UiBehavioursTest, RenderPipelineFollowsMemoryWithTheBoundaryOnTheDefaultSide) {
  struct Case {
    int memoryMb;
    const char* expected;
  };
  // The middle rows stand on both sides of the limit: 3100 MB still takes the default asset, and
  // 3101 MB takes the override.
  const Case cases[] = {{2048, "Mobile_Low"}, {3100, "Mobile_Low"}, {3101, "Mobile_High"}, {8192, "Mobile_High"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memoryMb);
    device.SetSystemMemorySizeMb(c.memoryMb);
    device.SetRenderPipeline("");
    auto* settings = engine.CreateObject("Graphics")->AddComponent<RenderPipelineSettings>();
    settings->defaultRenderPipelineAsset = "Mobile_Low";
    settings->overrideRenderPipelineAsset = "Mobile_High";
    EXPECT_EQ(device.RenderPipeline(), "");  // chosen when the scene first runs
    engine.Frame();
    EXPECT_EQ(device.RenderPipeline(), c.expected);
  }
}

TEST_F(UiBehavioursTest, ARenderPipelineLeftEmptyKeepsTheCurrentOne) {
  device.SetRenderPipeline("Built_In");
  // 6000 MB lies above the limit, so the override is the one to use, but only the default is
  // assigned. The pipeline therefore stays Built_In, and one error is logged.
  device.SetSystemMemorySizeMb(6000);
  auto* settings = engine.CreateObject("Graphics")->AddComponent<RenderPipelineSettings>();
  settings->defaultRenderPipelineAsset = "Mobile_Low";
  engine.Frame();
  EXPECT_EQ(device.RenderPipeline(), "Built_In");
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(UiBehavioursTest, DiagnosticsWriteTheirLines) {
  GameObject* swatch = engine.CreateObject("Swatch");
  swatch->AddComponent<Image>()->color = Color{1.0f, 0.5f, 0.0f, 1.0f};
  swatch->AddComponent<getcolor>();
  engine.CreateObject("Model")->AddComponent<stunt::Test>();  // qualified: inside a test, Test is the framework's
  // Two frames tell the two apart: the colour line is written in each frame and so appears twice,
  // while hello appears once.
  engine.RunFrames(2);
  EXPECT_EQ(log.Count("color RGBA(1.000, 0.500, 0.000, 1.000)"), 2);
  EXPECT_EQ(log.Count("hello"), 1);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace stunt
