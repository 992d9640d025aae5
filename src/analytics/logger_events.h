#pragma once

#include <string>

namespace stunt {

class Component;

// What the screen and button loggers share: the reachability test, the guarded
// send, and the unique-click step with its 3-second suppression window.
class LoggerEvents {
 public:
  static constexpr double kUniqueClickWindow = 3.0;

  // The device reports a route (carrier data or local network), read now. This
  // is the device's flag, not the connectivity probe of the ad layer.
  static bool Reachable();

  // Through the live analytics gateway; a failure inside it, or no gateway at
  // all, is swallowed so the caller's next steps still run.
  static void Send(const std::string& name);

  // The unique-click step shared by the event loggers. The flag lives in the
  // player's store, so every instance of one logger class shares it; the reset
  // is the owner's bound operation `resetOperation`, run by name after the
  // window in game time (it waits while the clock is stopped). An offline press
  // still raises the flag, so it also suppresses unique clicks for the window.
  static void UniqueClick(Component& owner, const char* flagKey, const char* resetOperation,
                          const std::string& eventName);

  // The reset: the flag goes down and any pending run of the reset is dropped.
  static void ResetUniqueClick(Component& owner, const char* flagKey, const char* resetOperation);

  // A logger whose panel closes while its reset is pending would leave the
  // shared flag up for good (its timer dies with it), silencing the other open
  // loggers of its class; it lowers the flag on the way out instead.
  static void ReleaseUniqueClick(Component& owner, const char* flagKey, const char* resetOperation);
};

}  // namespace stunt
