/*
 * Chooses a logging state in Awake and can switch to debugging later. Both routes into debugging
 * end in BeginDebugging, which finds or makes the console, fills it and turns logging on.
 */
#include "analytics/debug_manager.h"

#include "platform/device/device.h"
#include "platform/engine/bindings.h"
#include "platform/engine/game_object.h"
#include "platform/packages/debug_console.h"

namespace stunt {

const ClassBindings* DebugManager::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("DebugManager")
          .Op("BeginDebugging", &DebugManager::BeginDebugging)
          .Field("HoldDuration", &DebugManager::HoldDuration)
          .Field("_behaviour", &DebugManager::_behaviour)
          .Field("IsDebugging", &DebugManager::IsDebugging)
          .FieldGetter("_debugConsole", [](Component& c) {
            // Reports only whether a console template is assigned, not the template itself.
            return FieldValue(static_cast<bool>(static_cast<DebugManager&>(c)._debugConsole));
          });
  return &bindings;
}

void DebugManager::Awake() {
  switch (_behaviour) {
    case Behaviour::Development:
      BeginDebugging();
      return;
    case Behaviour::Release:
      Device::Installed().SetConsoleLogging(false);
      return;
    case Behaviour::Normal:
      break;
  }
  if (Device::Installed().IsDevelopmentBuild()) {
    BeginDebugging();
    return;
  }
  Device::Installed().SetConsoleLogging(false);
}

void DebugManager::BeginDebugging() {
  // Skipped without a template or when this manager has already made its console.
  if (_debugConsole && !console_) console_ = engine().Instantiate(_debugConsole, "DebugConsole");
  // The console of the run: the one made now, or one made earlier that outlived its scene.
  DebugConsole* console = DebugConsole::instance.Get();
  // Falls back to the component on the object this manager made, for when the shared instance is
  // not set.
  if (!console && console_) console = console_->GetComponent<DebugConsole>();
  if (console) {
    for (const Command& command : _commands) console->AddCommand(command.name, command.run);
  }
  // Runs even when no console was found.
  Device::Installed().SetConsoleLogging(true);
  IsDebugging = true;
}

}  // namespace stunt
