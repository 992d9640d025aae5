/*
 * Checks which event names reach the simulated analytics service when loggers on panels are shown,
 * hidden and clicked, and which preferences they leave behind. A test puts a logger on a hidden
 * panel, sets the network state, shows the panel, presses buttons and compares the drained names
 * in exact order. Names with an Online part are expected only while the network is reachable. The
 * unique-click tests also move the engine clock, because a stored flag raised by the first press
 * holds back further unique events until a timer clears it. The last two tests leave out the
 * fixture, one to install a throwing service and one to run without a gateway.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/firebase_general_events.h"
#include "analytics/firebase_screen_view_logger_forpopups.h"
#include "analytics/firebase_screen_view_logger_sub_screen.h"
#include "analytics/firebase_spin_lottery_general_events.h"
#include "analytics/setscreen_name_only.h"
#include "firebase_fixture.h"
#include "platform/device/pref_store.h"
#include "platform/engine/game_object.h"
#include "progress/pref_keys.h"

namespace stunt {
namespace {

using Names = std::vector<std::string>;

// A started gateway on the host sim with nothing sent yet; loggers sit on
// panels that the test shows and hides.
class ScreenEventLoggersTest : public ::testing::Test, public testing::FirebaseRig {
 protected:
  // Start-up may send events of its own, so the record is emptied last; the tests compare whole
  // lists and a leftover name would break them.
  ScreenEventLoggersTest() {
    CreateManager();
    StartUp();
    sim().analytics().ClearEvents();
  }

  // The panel is switched off before the component is added, so showing the logger is a step the
  // test takes itself, after the screen name and the network state are set. The name is assigned
  // only when the logger type has a _ScreenName field; for other types the argument is ignored.
  template <class Logger>
  Logger* OnPanel(const std::string& panelName, const std::string& screenName = "") {
    GameObject* panel = engine.CreateObject(panelName);
    panel->SetActive(false);
    auto* logger = panel->AddComponent<Logger>();
    if constexpr (requires { logger->_ScreenName; }) logger->_ScreenName = screenName;
    return logger;
  }

  void SetOnline(bool online) {
    device.SetInternetReachability(online ? NetworkReachability::ReachableViaCarrierDataNetwork
                                          : NetworkReachability::NotReachable);
  }

  // Draining first lets queued work finish before the names are read. The record is kept, so a
  // second call returns the same names again.
  Names Sent() {
    sim().Drain();
    return sim().analytics().EventNames();
  }
  // Empties the record after reading, so the next check sees only what was sent since this one.
  Names TakeSent() {
    Names names = Sent();
    sim().analytics().ClearEvents();
    return names;
  }
};

TEST_F(ScreenEventLoggersTest, PopupLogsItsVisitTwiceOnlineAndItsClicksOnlyWhileReachable) {
  auto* popup = OnPanel<FirebaseScreenViewLogger_forpopups>("ExitPopup", "ExitPopup");
  SetOnline(false);
  popup->gameObject()->SetActive(true);
  popup->LogEvent_ButtonClickWithScreenName("yes");
  // The visit goes out under its plain name even offline, while the click made in the same state
  // leaves no event.
  EXPECT_EQ(TakeSent(), (Names{"ExitPopup_Visit"}));
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::ThisIsPopup), 1);
  EXPECT_EQ(PrefStore::GetString(PrefKeys::ScreenPopup), "ExitPopup");

  SetOnline(true);
  // The visit is logged on showing, so the panel has to be hidden before it can be counted again.
  popup->gameObject()->SetActive(false);
  popup->gameObject()->SetActive(true);
  popup->LogEvent_ButtonClickWithScreenName("yes");
  // Online, the visit gives two names, the Online one first, but the click still gives a single
  // name without an Online form.
  EXPECT_EQ(TakeSent(), (Names{"ExitPopup_Online_Visit", "ExitPopup_Visit", "ExitPopup_yes_Click"}));
}

// A click name is built as stored name, own screen name, button. With "Menu" stored, the "music"
// button on "Settings" gives "Menu_Settings_music_Click"; with the key absent the first part is
// empty and the name starts with the underscore.
TEST_F(ScreenEventLoggersTest, SubScreenClicksBeginWithTheStoredScreenNamePrefix) {
  struct Case {
    const char* stored;  // nullptr: key absent
    bool online;
    Names expected;
  };
  // The rows with an absent key must stay ahead of the "Menu" row: the loop writes the key but
  // does not remove it, so a later absent row would still find "Menu".
  const std::vector<Case> cases = {
      {nullptr, true, {"_Settings_music_Online_Click", "_Settings_music_Click"}},
      {nullptr, false, {"_Settings_music_Click"}},
      {"Menu", true, {"Menu_Settings_music_Online_Click", "Menu_Settings_music_Click"}},
  };
  auto* sub = OnPanel<FirebaseScreenViewLoggerSubScreen>("SettingsPanel", "Settings");
  sub->gameObject()->SetActive(true);
  // Visit names do not take the stored prefix, only the panel's own screen name.
  EXPECT_EQ(TakeSent(), (Names{"Settings_Online_Visit", "Settings_Visit"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    if (c.stored) PrefStore::SetString(PrefKeys::ScreenName, c.stored);
    SetOnline(c.online);
    sub->LogEvent_ButtonClickWithScreenName("music");
    // Both calls together must yield one set of click names, so a second set from this call would
    // fail the comparison.
    sub->LogEvent_uneaque("music");
    EXPECT_EQ(TakeSent(), c.expected);
  }
}

TEST_F(ScreenEventLoggersTest, VideoButtonGivesOneUniqueClickPerThreeSeconds) {
  auto* events = OnPanel<Firebase_general_events>("RewardPanel");
  events->gameObject()->SetActive(true);
  events->LogEvent_ButtonClick("double_coins");
  engine.RunFor(1.0);
  events->LogEvent_ButtonClick("double_coins");
  // The first press adds the unique name as a third event; the press one second later falls inside
  // the window and gives only the first two.
  EXPECT_EQ(TakeSent(), (Names{"double_coins_Online_Clicks", "double_coins_Clicks", "double_coins_Online_Unq_Clicks",
                               "double_coins_Online_Clicks", "double_coins_Clicks"}));
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::UniqueRvdClicks), 1);

  engine.RunFor(3.0);  // four seconds after the first press
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::UniqueRvdClicks), 0);
  events->LogEvent_ButtonClick("double_coins");
  EXPECT_EQ(TakeSent(), (Names{"double_coins_Online_Clicks", "double_coins_Clicks", "double_coins_Online_Unq_Clicks"}));
}

// The window runs from the first press, even an offline one, and a press inside it does not extend
// it. Presses come at 0, 2 and 3.5 seconds; if the one at 2 restarted the wait, it would last
// until 5 and the last press would not be unique.
TEST_F(ScreenEventLoggersTest, AnOfflinePressStillHoldsBackUniqueClicksForThreeSeconds) {
  auto* events = OnPanel<Firebase_general_events>("StorePanel");
  events->gameObject()->SetActive(true);
  SetOnline(false);
  events->LogEvent_ButtonClick("unlock_car");
  EXPECT_EQ(TakeSent(), (Names{"unlock_car_Clicks"}));

  SetOnline(true);
  engine.RunFor(2.0);
  events->LogEvent_ButtonClick("unlock_car");
  EXPECT_EQ(TakeSent(), (Names{"unlock_car_Online_Clicks", "unlock_car_Clicks"}));
  engine.RunFor(1.5);
  events->LogEvent_ButtonClick("unlock_car");
  EXPECT_EQ(TakeSent(), (Names{"unlock_car_Online_Clicks", "unlock_car_Clicks", "unlock_car_Online_Unq_Clicks"}));
}

TEST_F(ScreenEventLoggersTest, ReopeningThePanelCountsItsFirstPressAsUniqueAtOnce) {
  auto* events = OnPanel<Firebase_general_events>("CoinsPanel");
  events->gameObject()->SetActive(true);
  events->LogEvent_Coins_ButtonClick("coins_video");
  // The coins variant sends the same three names as a plain click and also raises this impression
  // flag.
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::CoinsVideoImpression), 1);
  engine.RunFor(0.5);
  events->gameObject()->SetActive(false);
  events->gameObject()->SetActive(true);
  // Showing the panel again clears the flags at once. Only half a second has passed, so the
  // three-second timer cannot be what allowed the second unique event below.
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::CoinsVideoImpression), 0);
  events->LogEvent_ButtonClick("coins_video");
  EXPECT_EQ(TakeSent(), (Names{"coins_video_Online_Clicks", "coins_video_Clicks", "coins_video_Online_Unq_Clicks",
                               "coins_video_Online_Clicks", "coins_video_Clicks", "coins_video_Online_Unq_Clicks"}));
}

// Both panels depend on one stored flag, raised here by the popup. Closing the popup stops the
// timer that would have lowered it, so without another way of clearing it the menu's press after
// four seconds would give no unique name.
TEST_F(ScreenEventLoggersTest, APanelClosedInsideTheWindowDoesNotSilenceTheOthersOfItsClass) {
  auto* menu = OnPanel<Firebase_general_events>("MenuPanel");
  auto* popup = OnPanel<Firebase_general_events>("RewardedPopup");
  menu->gameObject()->SetActive(true);
  popup->gameObject()->SetActive(true);
  popup->LogEvent_ButtonClick("free_coins");
  popup->gameObject()->SetActive(false);  // its reset timer ends with it
  engine.RunFor(4.0);
  sim().analytics().ClearEvents();

  menu->LogEvent_ButtonClick("fivek");
  EXPECT_EQ(TakeSent(), (Names{"fivek_Online_Clicks", "fivek_Clicks", "fivek_Online_Unq_Clicks"}));
}

TEST_F(ScreenEventLoggersTest, TheUniqueFlagWaitsWhileTheGameClockIsStopped) {
  auto* events = OnPanel<Firebase_general_events>("PausePanel");
  events->gameObject()->SetActive(true);
  engine.clock().SetTimeScale(0.0f);
  events->LogEvent_ButtonClick("skip_level");
  // Five seconds of running count as nothing at time scale zero, so the flag is still up; the wait
  // is measured in scaled game time.
  engine.RunFor(5.0);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::UniqueRvdClicks), 1);

  engine.clock().SetTimeScale(1.0f);
  // Slightly more than the three-second wait, so the check does not depend on which frame the
  // timer fires in.
  engine.RunFor(3.1);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::UniqueRvdClicks), 0);
}

TEST_F(ScreenEventLoggersTest, SpinAndLotteryPanelsUseSingularNamesAndAFlagOfTheirOwn) {
  auto* general = OnPanel<Firebase_general_events>("MenuPanel");
  auto* spin = OnPanel<Firebase_spin_lottery_general_events>("SpinPanel", "Spin");
  general->gameObject()->SetActive(true);
  spin->gameObject()->SetActive(true);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::SpinLoteryPanel), 1);
  EXPECT_EQ(PrefStore::GetString(PrefKeys::SpinOrLotery), "Spin");

  // The general logger raises its own flag first. The spin panel's first press must still be
  // unique, which shows that the two classes do not share a flag.
  general->LogEvent_ButtonClick("spin_video");
  spin->LogEvent_ButtonClickWithScreenName("spin_video");
  spin->LogEvent_ButtonClickWithScreenName("spin_video");
  EXPECT_EQ(TakeSent(),
            (Names{"Spin_Online_Visit", "Spin_Visit", "spin_video_Online_Clicks", "spin_video_Clicks",
                   "spin_video_Online_Unq_Clicks", "Spin_spin_video_Online_Click", "Spin_spin_video_Click",
                   "Spin_spin_video_Online_Unq_Click", "Spin_spin_video_Online_Click", "Spin_spin_video_Click"}));

  engine.RunFor(3.1);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::SpinLoteryUniqueRvdClicks), 0);
}

TEST_F(ScreenEventLoggersTest, ScreenMarkerStoresItsNameAndLogsNothing) {
  auto* marker = OnPanel<setscreen_name_only>("LevelsScreen", "Levels");
  marker->gameObject()->SetActive(true);
  EXPECT_EQ(PrefStore::GetString(PrefKeys::ScreenNameForInter), "Levels");
  EXPECT_TRUE(Sent().empty());
}

// The analytics service that fails on one event name.
class FailingAnalytics : public AnalyticsSdk {
 public:
  // Holds the wrapped service by reference, so that service must outlive this object.
  FailingAnalytics(AnalyticsSdk& inner, std::string failing) : inner_(inner), failing_(std::move(failing)) {}
  void SetConsent(const AnalyticsConsent& consent) override { inner_.SetConsent(consent); }
  void SetAnalyticsCollectionEnabled(bool enabled) override { inner_.SetAnalyticsCollectionEnabled(enabled); }
  // Throws before forwarding, so the failing name never reaches the wrapped service's record. The
  // match is on the whole name.
  void LogEvent(std::string_view name) override {
    if (name == failing_) throw std::runtime_error("service rejected the event");
    inner_.LogEvent(name);
  }
  void LogEvent(std::string_view name, std::string_view parameter, std::string_view value) override {
    inner_.LogEvent(name, parameter, value);
  }
  void GetAnalyticsInstanceIdAsync(InstanceIdCallback done) override {
    inner_.GetAnalyticsInstanceIdAsync(std::move(done));
  }

 private:
  AnalyticsSdk& inner_;
  std::string failing_;
};

class FailingServices : public ServiceSdk {
 public:
  explicit FailingServices(std::string failing) : analytics_(sim_.Analytics(), std::move(failing)) {}
  ServiceCore& Core() override { return sim_.Core(); }
  AnalyticsSdk& Analytics() override { return analytics_; }
  RemoteConfigSdk& RemoteConfig() override { return sim_.RemoteConfig(); }
  MessagingSdk& Messaging() override { return sim_.Messaging(); }

 private:
  // Must be declared before analytics_: members are initialised in declaration order, and the
  // constructor builds analytics_ from sim_.Analytics().
  SimServiceSdk& sim_ = SimServiceSdk::Default();
  FailingAnalytics analytics_;
};

TEST(ScreenEventLoggersFailureTest, AFailedSendIsSwallowedAndTheRestOfTheClickStillRuns) {
  testing::FirebaseRig rig;
  FailingServices services("watch_Online_Clicks");
  // Installed before the manager is created, so that start-up and the later clicks go through the
  // failing service.
  ServiceSdk::Install(&services);
  rig.CreateManager();
  rig.StartUp();
  rig.sim().analytics().ClearEvents();

  auto* events = rig.engine.CreateObject("GiftPanel")->AddComponent<Firebase_general_events>();
  events->LogEvent_ButtonClick("watch");
  // The first of the three sends throws, yet the plain and the unique name still follow, so a
  // failure is contained in its own send.
  EXPECT_EQ(rig.sim().analytics().EventNames(), (Names{"watch_Clicks", "watch_Online_Unq_Clicks"}));
  EXPECT_TRUE(rig.log.ContainsSubstring("watch_Online_Clicks failed"));
  // The services object lives on this stack frame, so the global pointer to it is cleared before
  // the frame ends.
  ServiceSdk::Install(nullptr);
}

TEST(ScreenEventLoggersFailureTest, WithoutAGatewayClicksStillRaiseTheirFlags) {
  Engine engine;
  HostDevice device;
  Device::Install(&device);
  auto* spin = engine.CreateObject("LotteryPanel")->AddComponent<Firebase_spin_lottery_general_events>();
  spin->_ScreenName = "Lottery";
  spin->LogEvent_ButtonClickWithScreenName("scratch");
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::SpinLoteryUniqueRvdClicks), 1);
  // A pending reset matters as much as the raised flag: without it nothing would lower the flag
  // while the panel stays open.
  EXPECT_TRUE(spin->IsInvoking(Firebase_spin_lottery_general_events::kResetOperation));
  Device::Install(nullptr);
}

}  // namespace
}  // namespace stunt
