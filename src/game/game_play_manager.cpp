#include "game/game_play_manager.h"

#include "platform/engine/reset_registry.h"

namespace stunt {

bool GamePlayManager::loadingHome = false;
bool GamePlayManager::loadingnext = false;
bool GamePlayManager::revive_ad = false;

namespace {
const bool kResetFlags = ResetRegistry::Add([] {
  GamePlayManager::loadingHome = false;
  GamePlayManager::loadingnext = false;
  GamePlayManager::revive_ad = false;
});
}  // namespace

const ClassBindings* GamePlayManager::GetBindings() const {
  static const ClassBindings bindings("GamePlayManager");
  return &bindings;
}

}  // namespace stunt
