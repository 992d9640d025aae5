/*
 * Exercises the overlay that tells the player about ad loading and a missing connection, on a
 * small object tree built like the scene's. The loading notice hides itself after a set time,
 * while the wait indicator stays until it is told to go. When no ad is available, the connection
 * decides between a short toast per call and one shared no-internet panel with a routine that
 * waits for the network. The last case follows the settings buttons to the Android intents, click
 * events and warnings they produce.
 */
#include "ads/ads_loading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_rig.h"
#include "platform/device/host_android_bridge.h"
#include "platform/ui/text.h"

namespace stunt {
namespace {

// The overlay as the scene lays it out: an always-active root with the
// overlay panel (notice with its text, wait indicator) and the no-internet panel.
class AdsLoadingTest : public testing::AdsFixture {
 protected:
  AdsLoadingTest() {
    Engine::BuildScope build(engine);
    root = engine.CreateObject("AdsLoading");
    overlay = root->AddComponent<AdsLoading>();
    overlay->_noRewardedDuration = 2.0f;
    GameObject* panel = engine.CreateObject("Overlay", root);
    // The panel and its two children start inactive, so showing a child means switching on the
    // panel too. The no-internet panel hangs from the root and does not depend on it.
    panel->SetActive(false);
    GameObject* notice = engine.CreateObject("NoRewarded", panel);
    notice->SetActive(false);
    engine.CreateObject("Text", notice)->AddComponent<Text>()->text = "Loading ad...";
    GameObject* wait = engine.CreateObject("Wait", panel);
    wait->SetActive(false);
    GameObject* noInternet = engine.CreateObject("NoInternet", root);
    noInternet->SetActive(false);
    overlay->_overlay = panel;
    overlay->_noRewarded = notice;
    overlay->_wait = wait;
    overlay->_noInternet = noInternet;
  }

  // Toasts are clones of the notice placed under the root, recognised by the name a clone gets.
  // Those pending destruction are left out, since they may still be listed as children.
  std::vector<GameObject*> Toasts() const {
    std::vector<GameObject*> found;
    for (int i = 0; i < root->ChildCount(); ++i) {
      GameObject* child = root->Child(i);
      if (child->name() == "NoRewarded(Clone)" && !child->IsPendingDestroy()) found.push_back(child);
    }
    return found;
  }
  // Reads the object's own switch and not its parents', so a child can pass while the panel is
  // off; the tests check the panel separately.
  bool Shown(const Ref<GameObject>& object) const { return object->activeSelf(); }

  GameObject* root = nullptr;
  AdsLoading* overlay = nullptr;
};

TEST_F(AdsLoadingTest, TheLoadingNoticeEndsWithItsFirstScheduledHide) {
  overlay->DisplayLoading();
  EXPECT_TRUE(Shown(overlay->_overlay));
  EXPECT_TRUE(Shown(overlay->_noRewarded));
  engine.RunFor(1.0);
  overlay->DisplayLoading();  // already up: nothing changes, no second hide
  // Now at 2.1 s, just past the hide set for 2 s by the first call. Had the second call restarted
  // the timer, the notice would have stayed until 3 s.
  engine.RunFor(1.1);
  EXPECT_FALSE(Shown(overlay->_noRewarded));
  EXPECT_FALSE(Shown(overlay->_overlay));
  EXPECT_FALSE(overlay->_isDisplayingLoading);
  EXPECT_FALSE(overlay->IsInvoking("HideLoading"));
}

TEST_F(AdsLoadingTest, TheWaitIndicatorStaysUntilHidden) {
  overlay->DisplayWait();
  // Five times the notice's duration, to show that no timer hides the wait indicator.
  engine.RunFor(10.0);
  EXPECT_TRUE(Shown(overlay->_wait));
  EXPECT_TRUE(Shown(overlay->_overlay));
  overlay->HideWait();
  EXPECT_FALSE(Shown(overlay->_wait));
  EXPECT_FALSE(Shown(overlay->_overlay));
  EXPECT_FALSE(overlay->_isDisplayingWait);
}

TEST_F(AdsLoadingTest, OnlineEachCallShowsItsOwnToastForOnePointTwoFiveSeconds) {
  CreateManager();
  StartUp();
  overlay->OnAdNotAvailable();
  engine.RunFor(0.5);
  overlay->OnAdNotAvailable();
  ASSERT_EQ(Toasts().size(), 2u);
  for (GameObject* toast : Toasts()) {
    EXPECT_TRUE(toast->activeInHierarchy());
    // The template's text is "Loading ad...", so each toast must have been given its own.
    EXPECT_EQ(toast->GetComponentInChildren<Text>()->text, "Ads are loading..");
  }
  engine.RunFor(0.8);  // the first is 1.3 s old
  EXPECT_EQ(Toasts().size(), 1u);
  // At 1.8 s the second toast, made at 0.5 s, is 1.3 s old and gone as well. Each toast counts its
  // 1.25 s from its own call.
  engine.RunFor(0.5);
  EXPECT_TRUE(Toasts().empty());
  EXPECT_FALSE(Shown(overlay->_noInternet));
  EXPECT_FALSE(Sent("no_internet_visit"));
}

TEST_F(AdsLoadingTest, TwoOfflineCallsShowOnePanelAndKeepOneWaitForTheNetwork) {
  CreateManager();
  StartUp();
  SetOffline();
  overlay->OnAdNotAvailable();
  engine.RunFor(0.5);
  overlay->OnAdNotAvailable();
  EXPECT_TRUE(Shown(overlay->_noInternet));
  EXPECT_TRUE(Toasts().empty());
  // The visit event is sent per call, even when the panel is already up.
  EXPECT_EQ(Count("no_internet_visit"), 2);

  // Closing the panel leaves the wait running.
  overlay->NotInternetClose();
  EXPECT_FALSE(Shown(overlay->_noInternet));
  engine.RunFor(5.0);
  EXPECT_FALSE(Sent("internet_connected"));

  SetOnline();
  engine.RunFrames(3);
  // A second waiting routine would have sent this event twice.
  EXPECT_EQ(Count("internet_connected"), 1);
  EXPECT_FALSE(Shown(overlay->_noInternet));
}

TEST_F(AdsLoadingTest, SettingsButtonsSendTheExactIntents) {
  struct Case {
    const char* name;
    RuntimePlatform platform;
    int isWifi;
    const char* refusal;
    std::vector<std::string> actions;
    // Null here means that no click event is expected, and a null warning that none is logged.
    const char* event;
    const char* warning;
  };
  const std::vector<Case> cases = {
      {"wi-fi", RuntimePlatform::Android, 1, "", {"android.settings.WIFI_SETTINGS"}, "wifi_click", nullptr},
      {"mobile data",
       RuntimePlatform::Android,
       0,
       "",
       {"android.settings.DATA_ROAMING_SETTINGS"},
       "data_click",
       nullptr},
      {"system refuses",
       RuntimePlatform::Android,
       1,
       "No Activity found to handle Intent",
       {"android.settings.WIFI_SETTINGS"},
       "wifi_click",
       "Wifie Exception: No Activity found to handle Intent"},
      {"not android",
       RuntimePlatform::Other,
       1,
       "",
       {},
       nullptr,
       "Wi-Fi settings can only be opened on Android devices."},
  };
  CreateManager();
  StartUp();
  HostAndroidBridge& bridge = HostAndroidBridge::Default();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bridge.Reset();
    bridge.SetFailure(c.refusal);
    device.SetPlatform(c.platform);
    // Event counts run on over all cases, so each case compares the difference from these starting
    // values.
    const int wifiClicks = Count("wifi_click");
    const int dataClicks = Count("data_click");
    log.Clear();

    overlay->OpenWifiSettingsScreen(c.isWifi);
    std::vector<std::string> actions;
    for (const HostAndroidBridge::Record& r : bridge.Records()) actions.push_back(r.action);
    // In the refusal case the intent is still recorded and the click event still sent; the failure
    // ends as one warning and does not reach the caller.
    EXPECT_EQ(actions, c.actions);
    // A std::string must not be built from a null pointer, so null is replaced first.
    const std::string event = c.event ? c.event : "";
    EXPECT_EQ(Count("wifi_click") - wifiClicks, event == "wifi_click" ? 1 : 0);
    EXPECT_EQ(Count("data_click") - dataClicks, event == "data_click" ? 1 : 0);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), c.warning ? 1 : 0);
    if (c.warning) {
      EXPECT_TRUE(log.Contains(c.warning));
    }
  }
}

}  // namespace
}  // namespace stunt
