#include "rewards/grantreward.h"

#include "game/game_play_manager.h"
#include "game/scene_names.h"
#include "menus/main_menu.h"
#include "menus/vehicle_selection.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "progress/pref_keys.h"
#include "progress/progress_rules.h"

namespace stunt {

const ClassBindings* grantreward::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("grantreward");
  return &bindings;
}

void grantreward::Start() {
  if (engine().ActiveSceneName() == SceneNames::MainMenu) {
    GrantMenuRewards();
  } else {
    GrantGameplayRewards();
  }
}

void grantreward::GrantMenuRewards() {
  if (MainMenu::addreward) {
    MainMenu::addreward = false;
    PrefStore::SetInt(PrefKeys::TotalEarning,
                      PrefStore::GetInt(PrefKeys::TotalEarning) + MainMenu::kCoinVideoReward);
    if (MainMenu* menu = MainMenu::instance.Get()) menu->update_earnings();
  }
  if (MainMenu::unlock_level) {
    MainMenu::unlock_level = false;
    ProgressRules::GrantLevelUnlock();
    if (MainMenu* menu = MainMenu::instance.Get()) {
      menu->LevelTrialReward();
    } else {
      Log::Warning("grantreward on '" + gameObject()->name() + "': no main menu to open the level trial on");
    }
  }
  if (VehicleSelection::for_car_unlock) {
    VehicleSelection::for_car_unlock = false;
    if (VehicleSelection* screen = VehicleSelection::instance.Get()) {
      screen->UnlockVideoReward();
    } else {
      Log::Warning("grantreward on '" + gameObject()->name() + "': no vehicle screen to count the unlock video on");
    }
  }
}

void grantreward::GrantGameplayRewards() {
  GamePlayManager* manager = GamePlayManager::instance.Get();
  const bool pending = GamePlayManager::reward_double || GamePlayManager::skip_level || GamePlayManager::free_car;
  if (pending && !manager) {
    Log::Warning("grantreward on '" + gameObject()->name() + "': no gameplay controller to pay the pending rewards");
    return;
  }
  if (GamePlayManager::reward_double) {
    GamePlayManager::reward_double = false;
    manager->GrantDoubleReward();
  }
  if (GamePlayManager::skip_level) {
    GamePlayManager::skip_level = false;
    manager->GrantSkipLevel();
  }
  if (GamePlayManager::free_car) {
    GamePlayManager::free_car = false;
    manager->GrantOfferedVehicle();
  }
}

}  // namespace stunt
