/*
 * Keeps the simulated device's state in members and tracks keys in two arrays, one for presses
 * this frame, wiped by EndOfFrame, and one for keys held until released. Console logging goes
 * straight to Log instead, so Reset leaves it as it is.
 */
#include "platform/device/host_device.h"

#include "platform/engine/log.h"

namespace stunt {

HostDevice& HostDevice::Default() {
  static HostDevice device;
  return device;
}

void HostDevice::SetConsoleLogging(bool enabled) { Log::SetConsoleEnabled(enabled); }

bool HostDevice::ConsoleLogging() const { return Log::ConsoleEnabled(); }

bool HostDevice::ValidKey(KeyCode key) {
  const int index = static_cast<int>(key);
  return index >= 0 && index < kKeyCodeCount;
}

bool HostDevice::GetKeyDown(KeyCode key) const { return ValidKey(key) && keyDown_[static_cast<int>(key)]; }

bool HostDevice::GetKey(KeyCode key) const { return ValidKey(key) && keyHeld_[static_cast<int>(key)]; }

void HostDevice::PressKey(KeyCode key) {
  if (!ValidKey(key)) return;
  keyDown_[static_cast<int>(key)] = true;
  bool& held = keyHeld_[static_cast<int>(key)];
  // Counting only the change from up to down means a key pressed twice counts once, so one release
  // brings the count back.
  if (!held) ++keysHeld_;
  held = true;
}

void HostDevice::ReleaseKey(KeyCode key) {
  if (!ValidKey(key)) return;
  // Only the held flag is cleared: a key pressed and released within one frame still reads as down
  // until EndOfFrame.
  bool& held = keyHeld_[static_cast<int>(key)];
  if (held) --keysHeld_;
  held = false;
}

void HostDevice::EndOfFrame() { keyDown_.fill(false); }

void HostDevice::OpenUrl(std::string_view url) {
  if (url.empty()) {
    Log::Error("HostDevice: OpenUrl called with an empty address; ignored");
    return;
  }
  openedUrls_.emplace_back(url);
}

void HostDevice::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("HostDevice: screen size " + std::to_string(width) + "x" + std::to_string(height) +
               " is not positive; kept " + std::to_string(screenWidth_) + "x" + std::to_string(screenHeight_));
    return;
  }
  screenWidth_ = width;
  screenHeight_ = height;
}

void HostDevice::Reset() { *this = HostDevice(); }

}  // namespace stunt
