/*
 * Puts a DebugManager on a canvas, starting it in Development when a console instance already
 * exists and in Normal otherwise.
 */
#include "scenes/debug_switch_builder.h"

#include "analytics/debug_manager.h"
#include "platform/engine/game_object.h"
#include "platform/packages/debug_console.h"
#include "scenes/game_config.h"

namespace stunt {
namespace {

// Taken when the configuration holds no number for the hold.
constexpr double kDefaultDebugHoldSeconds = 3.0;

}  // namespace

DebugManager* AddDebugSwitch(GameObject* canvas) {
  auto* debug = canvas->AddComponent<DebugManager>();
  debug->_behaviour = DebugConsole::instance ? DebugManager::Behaviour::Development : DebugManager::Behaviour::Normal;
  debug->HoldDuration =
      static_cast<float>(GameConfig::Number("/scene_behaviours/debug_hold_seconds", kDefaultDebugHoldSeconds));
  debug->_debugConsole = DebugConsole::Template();
  return debug;
}

}  // namespace stunt
