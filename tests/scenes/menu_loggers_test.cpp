/*
 * Drives the real main menu by pressing its buttons and checks what reaches the simulated
 * analytics service, along with stored markers and visible panels. The fixture starts the
 * analytics gateway before a menu is opened, and each test then opens the menu, presses paths and
 * collects the event names. The simulated service is shared by the whole process, so events are
 * drained and cleared around each step that is measured. The later tests use the same fixture for
 * the debug console, the garage plane and small panel effects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/debug_handler.h"
#include "analytics/firebase_manager.h"
#include "menus/edge_plane_control.h"
#include "menus/menu_scene_fixture.h"
#include "platform/device/host_android_bridge.h"
#include "platform/device/pref_store.h"
#include "platform/packages/debug_console.h"
#include "platform/sdk/sim_service_sdk.h"
#include "platform/ui/canvas_group.h"
#include "progress/pref_keys.h"
#include "scenes/game_config.h"

namespace stunt {
namespace {

using Names = std::vector<std::string>;

// The real main menu in a release build with the analytics gateway running:
// what its loggers send is what the service receives.
class MenuLoggersTest : public testing::MenuSceneTest {
 protected:
  // The build type is set before the gateway exists, so its start-up already sees a release build.
  // The frame lets the component start, and draining finishes the work that start queued.
  MenuLoggersTest() {
    device.SetDevelopmentBuild(false);
    engine.CreateObject("Firebase")->AddComponent<FirebaseManager>();
    engine.Frame();
    sim().Drain();
  }
  // Work still queued in the shared service would otherwise run during the next test.
  ~MenuLoggersTest() override { sim().Drain(); }

  static SimServiceSdk& sim() { return SimServiceSdk::Default(); }

  // Opening the menu sends events of its own; they are thrown away so that a test compares just
  // what its presses cause.
  void OpenQuietly() {
    Open();
    TakeSent();
  }
  // Draining comes first so that queued events are included. The names are copied before the
  // clear, which makes each call return what arrived since the previous one.
  Names TakeSent() {
    sim().Drain();
    Names names = sim().analytics().EventNames();
    sim().analytics().ClearEvents();
    return names;
  }
  void SetOnline(bool online) {
    device.SetInternetReachability(online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                          : NetworkReachability::NotReachable);
  }
};

TEST_F(MenuLoggersTest, APressLogsItsClickBeforeTheScreenItOpensLogsItsVisit) {
  struct Case {
    const char* button;
    Names sent;
    const char* markerKey;
    const char* marker;
  };
  const Case cases[] = {
      {"Canvas/MainPanel/SettingsButton",
       {"_MainMenu_Settings_Online_Click", "_MainMenu_Settings_Click", "Settings_Online_Visit", "Settings_Visit"},
       PrefKeys::ScreenPopup,
       "Settings"},
      {"Canvas/MainPanel/ExitButton",
       {"_MainMenu_Exit_Online_Click", "_MainMenu_Exit_Click", "Exit_Online_Visit", "Exit_Visit"},
       PrefKeys::ScreenPopup,
       "Exit"},
      {"Canvas/MainPanel/FreeCoinsButton",
       {"_MainMenu_FreeCoins_Online_Click", "_MainMenu_FreeCoins_Click", "FreeCoins_Online_Visit", "FreeCoins_Visit"},
       PrefKeys::ScreenPopup,
       "FreeCoins"},
      {"Canvas/MainPanel/DailyRewardButton",
       {"_MainMenu_DailyReward_Online_Click", "_MainMenu_DailyReward_Click", "DailyReward_Online_Visit",
        "DailyReward_Visit"},
       PrefKeys::ScreenPopup,
       "DailyReward"},
      {"Canvas/MainPanel/SpinButton",
       {"_MainMenu_Spin_Online_Click", "_MainMenu_Spin_Click", "Spin_Online_Visit", "Spin_Visit"},
       PrefKeys::SpinOrLotery,
       "Spin"},
      {"Canvas/MainPanel/LotteryButton",
       {"_MainMenu_Lottery_Online_Click", "_MainMenu_Lottery_Click", "Lottery_Online_Visit", "Lottery_Visit"},
       PrefKeys::SpinOrLotery,
       "Lottery"},
      {"Canvas/MainPanel/PlayButton",
       {"_MainMenu_Play_Online_Click", "_MainMenu_Play_Click", "ModeSelection_Online_Visit", "ModeSelection_Visit",
        "screen_view"},
       PrefKeys::ScreenNameForInter,
       "ModeSelection"},
  };
  // The menu is reopened for every button, so each case starts from the main panel with the marker
  // back at MainMenu.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    OpenQuietly();
    EXPECT_EQ(PrefStore::GetString(PrefKeys::ScreenNameForInter), "MainMenu");
    Press(c.button);
    // Compares the whole list in order: an extra event, or a visit logged ahead of its click,
    // fails.
    EXPECT_EQ(TakeSent(), c.sent);
    EXPECT_EQ(PrefStore::GetString(c.markerKey), c.marker);
  }
}

TEST_F(MenuLoggersTest, VideoButtonsLogOneUniqueClickPerWindowAndPopupClicksOnlyWhileReachable) {
  OpenQuietly();
  Press("Canvas/MainPanel/FreeCoinsButton");
  TakeSent();
  // The video request stays unanswered, so no reward event mixes with the clicks.
  ads->rewardMode = testing::TestAdsController::RewardMode::Hold;
  Press("Canvas/WatchVideoPanel/CoinsVideoButton");
  // While online one press yields the popup click, the online and the plain counter, and the
  // unique click.
  EXPECT_EQ(TakeSent(), (Names{"FreeCoins_CoinsVideo_Click", "menu_coins_video_Online_Clicks",
                               "menu_coins_video_Clicks", "menu_coins_video_Online_Unq_Clicks"}));
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::CoinsVideoImpression), 1);
  EXPECT_EQ(ads->rewardedRequests, 1);

  engine.RunFor(1.0);
  SetOnline(false);
  Press("Canvas/WatchVideoPanel/BigCoinsVideoButton");
  // Offline, the popup click and both online events drop out and the plain counter is still sent.
  EXPECT_EQ(TakeSent(), (Names{"menu_big_coins_video_Clicks"}));

  SetOnline(true);
  Press("Canvas/WatchVideoPanel/CloseButton");
  EXPECT_EQ(TakeSent(), (Names{"FreeCoins_Close_Click"}));
}

TEST_F(MenuLoggersTest, HoldingTheTitleOpensTheConsoleOnceAndItStaysOpenInTheNextMenu) {
  OpenQuietly();
  EXPECT_FALSE(Log::ConsoleEnabled());
  auto* title = At("Canvas/MainPanel/Title")->GetComponent<DebugHandler>();
  ASSERT_NE(title, nullptr);
  title->OnPointerDown();
  // The hold has to last between 2.5 and 3.5 seconds: nothing at 2.5, open after one more second.
  engine.RunFor(2.5);
  EXPECT_FALSE(Log::ConsoleEnabled());
  engine.RunFor(1.0);
  EXPECT_TRUE(Log::ConsoleEnabled());
  title->OnPointerUp();
  title->OnPointerDown();
  // A second hold, longer than the first, must not create a second console.
  engine.RunFor(4.0);
  EXPECT_EQ(engine.FindComponents<DebugConsole>(true).size(), 1u);
  const int balance = PrefStore::GetInt(PrefKeys::TotalEarning);
  Press("DebugConsole/Window/Commands/+500 COINS");
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), balance + 500) << "the hold gives the tester the coin command";

  // A new menu brings a new title handler, but the console already open must carry over without a
  // duplicate.
  Open();
  EXPECT_TRUE(Log::ConsoleEnabled());
  EXPECT_EQ(engine.FindComponents<DebugConsole>(true).size(), 1u);
}

TEST_F(MenuLoggersTest, EachScreenSetsItsScreenViewEachTimeItShows) {
  Open();
  Press("Canvas/MainPanel/PlayButton");
  Press("Canvas/ModePanel/MegaRampMode");
  Press("Canvas/ModePanel/ModePlayButton");
  Press("Canvas/DayNightPanel/DayButton");
  Press("Canvas/DayNightPanel/DayNightBackButton");
  sim().Drain();
  // ModeSelection appears twice, because coming back to a panel counts as showing it again.
  EXPECT_EQ(sim().analytics().ScreenViews(),
            (Names{"MainMenu", "ModeSelection", "DayNightSelection", "ModeSelection"}));
}

TEST_F(MenuLoggersTest, ReturningToAChoicePanelAsksForTheChoiceAgain) {
  OpenQuietly();
  Press("Canvas/MainPanel/PlayButton");
  Press("Canvas/ModePanel/MegaRampMode");
  ASSERT_TRUE(Shown(menu->playbtnmodes));
  Press("Canvas/ModePanel/ModePlayButton");
  Press("Canvas/DayNightPanel/DayButton");
  ASSERT_TRUE(Shown(menu->DayNightPanel_PlayButton));
  Press("Canvas/DayNightPanel/DayNightBackButton");
  EXPECT_FALSE(Shown(menu->playbtnmodes));
  // The first child of the chosen mode's button must be hidden again along with the play button.
  EXPECT_FALSE(Shown(menu->mode1->gameObject()->Child(0)));
  Press("Canvas/ModePanel/MegaRampMode");
  Press("Canvas/ModePanel/ModePlayButton");
  // The day choice made on the earlier visit must not carry over either.
  EXPECT_FALSE(Shown(menu->DayNightPanel_PlayButton));
}

TEST_F(MenuLoggersTest, TheGaragePlaneFliesOnAndTheLetterKeysSteerIt) {
  OpenQuietly();
  auto* plane = engine.FindComponent<EdgePlaneControl>();
  ASSERT_NE(plane, nullptr);
  const Vector3 start = plane->plane->transform().Position();
  engine.RunFor(1.0);
  // One second of flight covers about kSpeed units, with 1 unit of tolerance for frame steps.
  EXPECT_NEAR((plane->plane->transform().Position() - start).Length(), EdgePlaneControl::kSpeed, 1.0f);

  struct Case {
    KeyCode key;
    float yawSign;
  };
  for (const Case& c : {Case{KeyCode::A, -1.0f}, Case{KeyCode::D, +1.0f}}) {
    const Quaternion before = plane->plane->transform().LocalRotation();
    device.PressKey(c.key);
    engine.RunFor(0.1);
    device.ReleaseKey(c.key);
    // Multiplying by the inverse of the earlier rotation leaves the turn made during the key
    // press, independent of where the plane was heading.
    const float yaw = (before.Inverse() * plane->plane->transform().LocalRotation()).EulerAngles().y;
    // Euler angles may read a left turn of 20 degrees as 340, which is brought back to -20. Over
    // 0.1 seconds the expected 20 degrees mean a turn rate of 200 degrees per second.
    EXPECT_NEAR(yaw > 180.0f ? yaw - 360.0f : yaw, c.yawSign * 20.0f, 2.0f);
  }
  device.PressKey(KeyCode::S);
  engine.Frame();
  EXPECT_TRUE(plane->smokeIsOn);
  EXPECT_TRUE(Shown(plane->smoke));
}

TEST_F(MenuLoggersTest, SmallTouchesOfTheMenuPanels) {
  OpenQuietly();
  Press("Canvas/MainPanel/ShareButton");
  const auto& shares = HostAndroidBridge::Default().Records();
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(shares[0].kind, HostAndroidBridge::Kind::Share);
  ASSERT_EQ(shares[0].share.extras.size(), 2u);
  EXPECT_EQ(shares[0].share.extras[0].value, GameConfig::String("/scene_behaviours/share_subject", "?"));
  EXPECT_NE(shares[0].share.extras[1].value.find("https://"), std::string::npos);
  // A 4 GB phone gets the richer rendering.
  EXPECT_EQ(device.RenderPipeline(), GameConfig::String("/scene_behaviours/render_pipeline_rich", "?"));

  // The steering choice confirms itself with a notice that fades out on its own.
  Press("Canvas/MainPanel/SettingsButton");
  Press("Canvas/SettingsPanel/Steering/Tilt");
  GameObject* notice = At("Canvas/ControlsSavedNotice");
  EXPECT_TRUE(Shown(notice));
  engine.RunFor(2.0);
  EXPECT_FALSE(Shown(notice));

  // Our other games come up in the exit popup only after a moment.
  Press("Canvas/SettingsPanel/CloseButton");
  engine.RunFor(1.0);
  Press("Canvas/MainPanel/ExitButton");
  auto* promo = At("Canvas/ExitPanel/MoreGamesButton")->GetComponent<Button>();
  // Checked straight after the popup opens, then after 3.1 seconds, so the delay has to end within
  // that time.
  EXPECT_FALSE(promo->IsClickable());
  engine.RunFor(3.1);
  EXPECT_TRUE(promo->IsClickable());
}

}  // namespace
}  // namespace stunt
