#pragma once

#include <array>
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/device.h"
#include "platform/engine/engine_system.h"

namespace stunt {

// The device as the Linux host plays it: facts are set by the program or a
// test, and what the game asks of the device is recorded for them to read.
// Opened addresses are only recorded; nothing is handed to a shell or browser.
// As an engine system it forgets this frame's key presses at the end of the frame.
class HostDevice : public Device, public EngineSystem {
 public:
  HostDevice() = default;

  // The process's default host device, used while no device is installed.
  static HostDevice& Default();

  NetworkReachability InternetReachability() const override { return reachability_.Load(); }
  int SystemMemorySizeMb() const override { return memoryMb_; }
  int ScreenWidth() const override { return screenWidth_; }
  int ScreenHeight() const override { return screenHeight_; }
  bool IsDevelopmentBuild() const override { return developmentBuild_; }
  RuntimePlatform Platform() const override { return platform_; }

  void Quit() override { ++quitRequests_; }
  void SetKeepScreenOn(bool on) override { keepScreenOn_ = on; }
  bool KeepScreenOn() const override { return keepScreenOn_; }
  void SetConsoleLogging(bool enabled) override;
  bool ConsoleLogging() const override;
  void SetMultiTouchEnabled(bool enabled) override { multiTouch_ = enabled; }
  bool MultiTouchEnabled() const override { return multiTouch_; }
  void SetRenderPipeline(std::string_view assetName) override { renderPipeline_ = assetName; }
  std::string RenderPipeline() const override { return renderPipeline_; }

  bool GetKeyDown(KeyCode key) const override;
  bool GetKey(KeyCode key) const override;
  bool AnyKeyHeld() const override { return keysHeld_ > 0; }

  void OpenUrl(std::string_view url) override;

  void EndOfFrame() override;

  // Steering.
  void SetInternetReachability(NetworkReachability reachability) { reachability_.Store(reachability); }
  void SetSystemMemorySizeMb(int megabytes) { memoryMb_ = megabytes; }
  void SetScreenSize(int width, int height);
  void SetDevelopmentBuild(bool development) { developmentBuild_ = development; }
  void SetPlatform(RuntimePlatform platform) { platform_ = platform; }
  // Down this frame and held until released.
  void PressKey(KeyCode key);
  void ReleaseKey(KeyCode key);

  // Observations.
  int QuitRequests() const { return quitRequests_; }
  const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }

  // Back to a fresh phone: online by Wi-Fi, 4 GB, 1920x1080, release build.
  void Reset();

 private:
  static bool ValidKey(KeyCode key);

  // Atomic: the simulated SDKs ask from their own threads whether a call can go out.
  class SharedReachability {
   public:
    SharedReachability() = default;
    SharedReachability(const SharedReachability& other) : value_(other.Load()) {}
    SharedReachability& operator=(const SharedReachability& other) {
      Store(other.Load());
      return *this;
    }
    NetworkReachability Load() const { return value_.load(std::memory_order_acquire); }
    void Store(NetworkReachability value) { value_.store(value, std::memory_order_release); }

   private:
    std::atomic<NetworkReachability> value_{NetworkReachability::ReachableViaLocalAreaNetwork};
  };
  SharedReachability reachability_;
  int memoryMb_ = 4096;
  int screenWidth_ = 1920;
  int screenHeight_ = 1080;
  bool developmentBuild_ = false;
  RuntimePlatform platform_ = RuntimePlatform::Android;
  bool keepScreenOn_ = false;
  bool multiTouch_ = true;
  std::string renderPipeline_;
  std::array<bool, kKeyCodeCount> keyDown_{};
  std::array<bool, kKeyCodeCount> keyHeld_{};
  int keysHeld_ = 0;  // how many of keyHeld_ are set
  int quitRequests_ = 0;
  std::vector<std::string> openedUrls_;
};

}  // namespace stunt
