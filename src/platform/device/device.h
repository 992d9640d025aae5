#pragma once

#include <string>
#include <string_view>

namespace stunt {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

enum class RuntimePlatform { Android, Other };

// The few keys the game polls; on a phone the back button arrives as Escape.
// The letters steer the menu's decorative plane from a keyboard.
enum class KeyCode { Escape, Return, Space, Backspace, LeftArrow, RightArrow, UpArrow, DownArrow, A, D, S };
inline constexpr int kKeyCodeCount = 11;

// Facts about the device and the switches the game flips on it. Reachability
// only says that the device has a route; whether a web request succeeds is
// WebRequests' business.
class Device {
 public:
  virtual ~Device() = default;

  virtual NetworkReachability InternetReachability() const = 0;
  virtual int SystemMemorySizeMb() const = 0;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  virtual bool IsDevelopmentBuild() const = 0;
  virtual RuntimePlatform Platform() const = 0;

  // Asks the app to close at the end of the frame.
  virtual void Quit() = 0;
  virtual void SetKeepScreenOn(bool on) = 0;
  virtual bool KeepScreenOn() const = 0;
  virtual void SetConsoleLogging(bool enabled) = 0;
  virtual bool ConsoleLogging() const = 0;
  virtual void SetMultiTouchEnabled(bool enabled) = 0;
  virtual bool MultiTouchEnabled() const = 0;
  // The render-pipeline asset the graphics settings use, by name.
  virtual void SetRenderPipeline(std::string_view assetName) = 0;
  virtual std::string RenderPipeline() const = 0;

  // Pressed during this frame / held down now.
  virtual bool GetKeyDown(KeyCode key) const = 0;
  virtual bool GetKey(KeyCode key) const = 0;
  // Whether any key at all is held down now: one call where a reader would
  // otherwise ask key by key only to find none held.
  virtual bool AnyKeyHeld() const = 0;

  // Hands a web or store address to the system browser.
  virtual void OpenUrl(std::string_view url) = 0;

  // The device the game talks to: the installed one, else the process's host device.
  static Device& Installed();
  static void Install(Device* device);
  // Uninstalls and puts the host device back to its defaults.
  static void ResetProcessState();

 private:
  static inline Device* installed_ = nullptr;
};

}  // namespace stunt
