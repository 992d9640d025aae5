#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/android_bridge.h"
#include "platform/device/device.h"
#include "platform/device/host_android_bridge.h"
#include "platform/device/host_device.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override {
    ResetAll();
    Log::Reset();
  }
  // Runs before and after each test, so settings left by an earlier test in the same process can't
  // leak in, and none of these leak out.
  static void ResetAll() {
    Device::ResetProcessState();
    AndroidBridge::ResetProcessState();
  }

  // Error counts add up over a whole test, so a later check includes the errors of the earlier
  // steps.
  LogCapture log;
};

TEST_F(DeviceTest, TheHostDeviceIsUsedUntilAnotherIsInstalledAndResetsToAFreshPhone) {
  HostDevice& host = HostDevice::Default();
  EXPECT_EQ(&Device::Installed(), &host);
  host.SetInternetReachability(NetworkReachability::NotReachable);
  host.SetScreenSize(1280, 720);
  host.SetDevelopmentBuild(true);
  host.SetPlatform(RuntimePlatform::Other);
  // From here the values are set through the installed device and read back from the host further
  // down, which shows that both are one object.
  Device::Installed().SetKeepScreenOn(true);
  Device::Installed().SetMultiTouchEnabled(false);
  Device::Installed().SetRenderPipeline("HighQuality");
  EXPECT_EQ(Device::Installed().InternetReachability(), NetworkReachability::NotReachable);
  EXPECT_EQ(Device::Installed().ScreenWidth(), 1280);
  EXPECT_TRUE(Device::Installed().IsDevelopmentBuild());
  EXPECT_EQ(Device::Installed().RenderPipeline(), "HighQuality");

  // Install takes the address of this local, so the reset below must come before the test body
  // ends; TearDown runs only after the local is gone.
  HostDevice other;
  other.SetSystemMemorySizeMb(2048);
  Device::Install(&other);
  EXPECT_EQ(Device::Installed().SystemMemorySizeMb(), 2048);

  // Does two things: makes the default host the installed device again, and puts its fields back
  // to their defaults, though another device was installed at the time.
  Device::ResetProcessState();
  EXPECT_EQ(&Device::Installed(), &host);
  EXPECT_EQ(host.InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(host.ScreenWidth(), 1920);
  EXPECT_EQ(host.ScreenHeight(), 1080);
  EXPECT_FALSE(host.IsDevelopmentBuild());
  EXPECT_EQ(host.Platform(), RuntimePlatform::Android);
  EXPECT_FALSE(host.KeepScreenOn());
  EXPECT_TRUE(host.MultiTouchEnabled());
  EXPECT_EQ(host.RenderPipeline(), "");
}

TEST_F(DeviceTest, RequestsToTheSystemAreRecordedNotCarriedOut) {
  HostDevice& host = HostDevice::Default();
  Device::Installed().OpenUrl("market://details?id=com.example.game");
  // Quotes, spaces and shell characters must come back unchanged in the record.
  Device::Installed().OpenUrl("https://example.com/privacy?a=1&b='x'; rm -rf /");
  Device::Installed().OpenUrl("");
  Device::Installed().Quit();
  EXPECT_EQ(host.OpenedUrls(), (std::vector<std::string>{"market://details?id=com.example.game",
                                                         "https://example.com/privacy?a=1&b='x'; rm -rf /"}));
  EXPECT_EQ(host.QuitRequests(), 1);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);  // the empty address

  // A refused size changes nothing: the width stays at its default of 1920, and the error count
  // goes from 1 to 2.
  host.SetScreenSize(0, 720);
  EXPECT_EQ(host.ScreenWidth(), 1920);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
}

TEST_F(DeviceTest, AKeyIsDownForTheFrameItWasPressedInAndHeldUntilReleased) {
  HostDevice& host = HostDevice::Default();
  host.PressKey(KeyCode::Escape);
  EXPECT_TRUE(host.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(host.GetKey(KeyCode::Escape));
  EXPECT_FALSE(host.GetKey(KeyCode::Space));
  // Ends the "pressed this frame" state only; the key stays held until ReleaseKey.
  host.EndOfFrame();
  EXPECT_FALSE(host.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(host.GetKey(KeyCode::Escape));
  host.ReleaseKey(KeyCode::Escape);
  EXPECT_FALSE(host.GetKey(KeyCode::Escape));
}

// "Any key held" follows the keys one by one: a key pressed twice counts once,
// and releasing one never pressed changes nothing.
TEST(HostDeviceKeys, AnyKeyHeldIsTrueExactlyWhileSomeKeyIsHeld) {
  struct Step {
    bool press;
    KeyCode key;
    bool anyHeldAfter;
  };
  // The first row releases a key that was never pressed. Rows two to four press A, A and D; one
  // release of A is enough to lift it, and the answer stays true because D is still held. Only the
  // release of D turns it false.
  const Step steps[] = {
      {false, KeyCode::A, false}, {true, KeyCode::A, true},   {true, KeyCode::A, true},   {true, KeyCode::D, true},
      {false, KeyCode::A, true},  {false, KeyCode::A, true},  {false, KeyCode::D, false}, {false, KeyCode::D, false},
      {true, KeyCode::S, true},   {false, KeyCode::S, false},
  };
  HostDevice device;
  EXPECT_FALSE(device.AnyKeyHeld());
  int n = 0;
  for (const Step& step : steps) {
    // Names the failing row by its index from 0, since several rows look the same.
    SCOPED_TRACE(n++);
    if (step.press) {
      device.PressKey(step.key);
    } else {
      device.ReleaseKey(step.key);
    }
    EXPECT_EQ(device.AnyKeyHeld(), step.anyHeldAfter);
  }
}

TEST_F(DeviceTest, TheConsoleLoggingSwitchIsTheLogsSwitch) {
  Device::Installed().SetConsoleLogging(false);
  EXPECT_FALSE(Log::ConsoleEnabled());
  // The capture must miss this line, so the switch also governs what LogCapture receives.
  Log::Info("hidden");
  Device::Installed().SetConsoleLogging(true);
  EXPECT_TRUE(Device::Installed().ConsoleLogging());
  Log::Info("shown");
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"shown"});
}

TEST_F(DeviceTest, IntentsAreRecordedAndARefusalReachesTheCaller) {
  HostAndroidBridge& host = HostAndroidBridge::Default();
  EXPECT_EQ(&AndroidBridge::Installed(), &host);
  EXPECT_TRUE(AndroidBridge::Installed().StartActivity("android.settings.WIFI_SETTINGS").ok);
  const ShareIntent share{"text/plain",
                          {{"android.intent.extra.SUBJECT", "Stunts"}, {"android.intent.extra.TEXT", "Play it"}},
                          "Share via"};
  EXPECT_TRUE(AndroidBridge::Installed().Share(share).ok);

  // Makes the following intents fail with this text, which the caller gets back word for word in
  // the result's error.
  host.SetFailure("No Activity found to handle Intent");
  const IntentResult refused = AndroidBridge::Installed().StartActivity("android.settings.DATA_ROAMING_SETTINGS");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, "No Activity found to handle Intent");
  host.SetFailure("");
  EXPECT_FALSE(AndroidBridge::Installed().StartActivity("").ok);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);

  const auto& records = host.Records();
  // Four intents were sent but three are recorded, in call order: the refused one is kept and
  // marked as not delivered, while the last call leaves no record. The size is asserted because
  // the lines below index into the list.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].action, "android.settings.WIFI_SETTINGS");
  EXPECT_TRUE(records[0].delivered);
  EXPECT_EQ(records[1].kind, HostAndroidBridge::Kind::Share);
  EXPECT_EQ(records[1].action, HostAndroidBridge::kSendAction);
  EXPECT_EQ(records[1].share.type, "text/plain");
  ASSERT_EQ(records[1].share.extras.size(), 2u);
  EXPECT_EQ(records[1].share.extras[1].value, "Play it");
  EXPECT_EQ(records[1].share.chooserTitle, "Share via");
  EXPECT_EQ(records[2].action, "android.settings.DATA_ROAMING_SETTINGS");
  EXPECT_FALSE(records[2].delivered);

  // Clears the records on the same host object, so the reference taken at the start stays usable.
  AndroidBridge::ResetProcessState();
  EXPECT_TRUE(host.Records().empty());
}

}  // namespace
}  // namespace stunt
