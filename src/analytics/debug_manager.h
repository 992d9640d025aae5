#pragma once

#include <string>
#include <vector>

#include "platform/engine/action.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/ref.h"

namespace stunt {

// Decides at creation whether console logging and the in-game debug console
// are on. A release start switches logging off; holding the touch target of a
// DebugHandler below it for HoldDuration seconds begins debugging in any build.
// Debugging, once begun, lasts for the run.
class DebugManager : public Component {
 public:
  enum class Behaviour { Normal = 0, Release = 1, Development = 2 };

  const ClassBindings* GetBindings() const override;
  // Normal follows the engine's development-build flag.
  void Awake() override;

  // Makes the console from its template (once: a console made earlier is kept),
  // gives it this scene's tester commands, switches console logging on and sets
  // IsDebugging.
  void BeginDebugging();

  // A tester's command of the console: its button's name and what it runs.
  struct Command {
    std::string name;
    Action run;
  };

  float HoldDuration = 3.0f;
  // Absent: debugging only switches logging on.
  Prefab _debugConsole;
  // Reached only through the console, so a player never meets them.
  std::vector<Command> _commands;
  Behaviour _behaviour = Behaviour::Normal;
  bool IsDebugging = false;

 private:
  Ref<GameObject> console_;
};

}  // namespace stunt
