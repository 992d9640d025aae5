#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

// Lets a button's configured reactions log an event or a screen in two calls:
// Connect with the calling object, then LogEvent or SetScreen, which report it
// as the sender through FirebaseManager::Main and forget it.
class FirebaseHandler : public Component {
 public:
  // The sender the next LogEvent or SetScreen is reported for.
  Ref<Object> _connectedObject;

  void Connect(Object* sender);
  void LogEvent(const std::string& name);
  void SetScreen(const std::string& screenName);

  const ClassBindings* GetBindings() const override;
};

}  // namespace stunt
