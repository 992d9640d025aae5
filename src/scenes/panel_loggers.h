#pragma once

#include <string>

#include "platform/engine/action.h"

namespace stunt {

class GameObject;

// How scene data puts the analytics loggers on its panels and hooks its buttons
// to them. A screen carries the sub-screen logger and the screen-name marker, a
// panel inside a screen the sub-screen logger alone, a popup the popup logger;
// the spin-wheel and lottery panels bring their own logger.
//
// A screen also carries a `FirebaseHandler` that sets the analytics screen
// view, under the screen name, each time the screen shows.
//
// A button's click listener finds, at the press, the nearest of those loggers
// on the button's parent or above, so a logger added after the button (the
// mini-game panels fill themselves in later) still hears it. A null panel is
// an error line and places nothing.
class PanelLoggers {
 public:
  enum class Video { Plain, Coins };

  static void Screen(GameObject* panel, const std::string& screenName);
  static void SubScreen(GameObject* panel, const std::string& screenName);
  static void Popup(GameObject* panel, const std::string& screenName);

  // The listener a button under `parent` runs before its own operation: the
  // press logged as `button` by the nearest panel logger. Without one it does nothing.
  static Action Click(GameObject* parent, const std::string& button);

  // A video or coin button: the click as above, then the video-button logger
  // logs `videoName` (a coins video also marks its impression). That logger
  // is put on the nearest logged panel above `parent` when it has none yet, so
  // it clears its unique-click flag each time the panel opens.
  static Action VideoClick(GameObject* parent, const std::string& button, const std::string& videoName,
                           Video kind = Video::Plain);

  // "PlayButton" -> "Play": the click name of a button named for what it does.
  static std::string ButtonName(const std::string& objectName);
};

}  // namespace stunt
