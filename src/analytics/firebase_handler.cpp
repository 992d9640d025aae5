/*
 * Holds a sender between two separate calls, because a text operation can carry only the event or
 * screen name. Connect stores the sender, and the next LogEvent or SetScreen uses it up. Without a
 * sender the call is refused with a warning.
 */
#include "analytics/firebase_handler.h"

#include "analytics/firebase_manager.h"
#include "platform/engine/bindings.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace stunt {

// A second Connect before any report replaces the first sender.
void FirebaseHandler::Connect(Object* sender) { _connectedObject = sender; }

void FirebaseHandler::LogEvent(const std::string& name) {
  Object* sender = _connectedObject.Get();
  if (!sender) {
    Log::Warning("Logging Firebase Event through FirebaseHandler on " + gameObject()->name() +
                 " requires a Connection to be Established first");
    return;
  }
  // Forgotten before the manager is looked up, so the connection is used up even when no manager
  // is live and the event is dropped. The local pointer still serves the call below.
  _connectedObject.Reset();
  if (FirebaseManager* manager = FirebaseManager::Main) {
    manager->LogEvent(name, sender);
  } else {
    Log::Warning("FirebaseHandler on " + gameObject()->name() + ": no FirebaseManager is live; event " + name +
                 " not logged");
  }
}

void FirebaseHandler::SetScreen(const std::string& screenName) {
  Object* sender = _connectedObject.Get();
  if (!sender) {
    Log::Warning("Setting Firebase Screen through FirebaseHandler on " + gameObject()->name() +
                 " requires a Connection to be Established first");
    return;
  }
  // As in LogEvent, one connection covers one report; setting a screen and logging an event takes
  // two Connects.
  _connectedObject.Reset();
  if (FirebaseManager* manager = FirebaseManager::Main) {
    manager->SetScreen(screenName, sender);
  } else {
    Log::Warning("FirebaseHandler on " + gameObject()->name() + ": no FirebaseManager is live; screen " + screenName +
                 " not set");
  }
}

const ClassBindings* FirebaseHandler::GetBindings() const {
  // Connect has no argument when called by name, so the binding connects the component's own game
  // object as the sender.
  static const ClassBindings bindings =
      ClassBindings("FirebaseHandler")
          .Field("_connectedObject", &FirebaseHandler::_connectedObject)
          .OpText("LogEvent", [](Component& c, const std::string& s) { static_cast<FirebaseHandler&>(c).LogEvent(s); })
          .OpText("SetScreen",
                  [](Component& c, const std::string& s) { static_cast<FirebaseHandler&>(c).SetScreen(s); })
          .OpFn("Connect", [](Component& c) { static_cast<FirebaseHandler&>(c).Connect(c.gameObject()); });
  return &bindings;
}

}  // namespace stunt
