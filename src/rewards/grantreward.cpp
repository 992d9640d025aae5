/*
 * Pays rewards whose flags are still raised on the menu and gameplay classes. Start and Update run
 * the same check, which picks the menu set or the gameplay set by the active scene's name. Each
 * flag is lowered before its reward is paid, so a later frame does not pay it again.
 */
#include "rewards/grantreward.h"

#include "game/game_play_manager.h"
#include "game/scene_names.h"
#include "menus/main_menu.h"
#include "menus/vehicle_selection.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "progress/pref_keys.h"
#include "progress/progress_rules.h"

namespace stunt {

const ClassBindings* grantreward::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("grantreward");
  return &bindings;
}

void grantreward::Start() { GrantOwed(); }

void grantreward::Update() { GrantOwed(); }

void grantreward::GrantOwed() {
  if (engine().ActiveSceneName() == std::string_view(SceneNames::MainMenu)) {
    GrantMenuRewards();
  } else {
    GrantGameplayRewards();
  }
}

void grantreward::GrantMenuRewards() {
  // Counting an unlock video needs no live menu, so this stands ahead of the menu check below.
  if (VehicleSelection::for_car_unlock) {
    VehicleSelection::for_car_unlock = false;
    VehicleSelection::CountUnlockVideo(VehicleSelection::for_car_unlock_index);
  }
  if (!MainMenu::addreward && !MainMenu::unlock_level) return;
  // The coins and the level trial show on the menu; owed until one is live.
  MainMenu* menu = MainMenu::instance.Get();
  if (!menu) return;
  if (MainMenu::addreward) {
    MainMenu::addreward = false;
    PrefStore::SetInt(PrefKeys::TotalEarning, PrefStore::GetInt(PrefKeys::TotalEarning) + MainMenu::kCoinVideoReward);
    menu->update_earnings();
  }
  if (MainMenu::unlock_level) {
    MainMenu::unlock_level = false;
    ProgressRules::GrantLevelUnlock();
    menu->LevelTrialReward();
  }
}

void grantreward::GrantGameplayRewards() {
  // This runs each frame outside the menu, so the flags are tested before the controller is looked
  // up.
  if (!GamePlayManager::reward_double && !GamePlayManager::skip_level && !GamePlayManager::free_car) return;
  // Owed until a gameplay controller is live to pay them into.
  GamePlayManager* manager = GamePlayManager::instance.Get();
  if (!manager) return;
  if (GamePlayManager::reward_double) {
    GamePlayManager::reward_double = false;
    // The amount comes from a static, so it does not depend on which controller is live now.
    manager->GrantOwedDoubling(GamePlayManager::reward_double_earning);
  }
  if (GamePlayManager::skip_level) {
    GamePlayManager::skip_level = false;
    manager->GrantSkipLevel();
  }
  if (GamePlayManager::free_car) {
    GamePlayManager::free_car = false;
    // The live controller may not be the one that made the offer, so the vehicle is read again
    // from "dummyCar" before the grant.
    manager->give_car = PrefStore::GetInt(PrefKeys::DummyCar);
    manager->GrantOfferedVehicle();
  }
}

}  // namespace stunt
