#pragma once

#include <string>

namespace stunt {

class Object;

// The game's one-line way to report an event: goes to the live analytics
// gateway and does nothing when there is none yet; a failure inside the
// logging call is reported and swallowed, never passed to the caller.
class Analytics {
 public:
  static void LogEvent(const std::string& name);
  // With a sender: the gateway also writes its console line naming the sender.
  static void LogEvent(const std::string& name, Object* sender);
  static void SetScreen(const std::string& screenName, Object* sender);
};

}  // namespace stunt
