#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analytics/default_value_table.h"
#include "analytics/firebase_manager.h"
#include "game/game_play_manager.h"
#include "game/scene_names.h"
#include "platform/device/host_device.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/sim_service_sdk.h"
#include "progress/pref_keys.h"
#include "scenes/game_config.h"
#include "scenes/gameplay_scenes.h"
#include "support/test_ads_controller.h"

namespace stunt::testing {

// The real gameplay scenes on the host device, with the analytics gateway
// running and a stand-in for the main menu to leave to.
class GameplayRig {
 public:
  GameplayRig() {
    Device::Install(&device);
    RegisterGameplayScenes(engine.catalog());
    engine.catalog().Add(SceneNames::MainMenu, [this](Engine&) { ++menuLoads; });
    // The game's own remote defaults, so the placement rules read what they read in the game.
    auto* firebase = engine.CreateObject("Firebase")->AddComponent<FirebaseManager>();
    ParseDefaultValues(GameConfig::Node("/remote_config_defaults"), firebase->_defaultValues);
    engine.Frame();
    sim().Drain();
  }
  ~GameplayRig() {
    sim().Drain();
    Device::Install(nullptr);
  }
  GameplayRig(const GameplayRig&) = delete;
  GameplayRig& operator=(const GameplayRig&) = delete;

  static SimServiceSdk& sim() { return SimServiceSdk::Default(); }

  // Loads the mode's scene for `level` and runs its first frame: the controller has started.
  GamePlayManager& Play(int mode, int level) {
    PrefStore::SetInt(PrefKeys::Mode, mode);
    PrefStore::SetInt(PrefKeys::SelectedLevelNumber, level);
    engine.LoadScene(SceneNames::GameplayScene(mode));
    engine.Frame();
    return *GamePlayManager::instance;
  }
  // The level with its countdown skipped, driving, and a placement controller
  // the test steers in `ads`.
  GamePlayManager& Ready(int mode, int level) {
    GamePlayManager& m = Play(mode, level);
    ads = engine.CreateObject("TestAds")->AddComponent<TestAdsController>();
    m.skipCounterScene();
    engine.Frame();
    return m;
  }
  // Skips the countdown and lets the vehicle settle on the start line.
  void ReadyToDrive() {
    Manager().skipCounterScene();
    engine.RunFor(1.0);
  }

  GamePlayManager& Manager() const { return *GamePlayManager::instance; }
  VehicleController& Car() const { return *Manager().rccCar; }
  Rigidbody& Body() const { return *Car().Chassis(); }

  std::vector<std::string> Events() {
    sim().Drain();
    return sim().analytics().EventNames();
  }
  bool Sent(const std::string& event) {
    const auto names = Events();
    return std::find(names.begin(), names.end(), event) != names.end();
  }

  HostDevice device;
  Engine engine;
  LogCapture log;
  int menuLoads = 0;
  TestAdsController* ads = nullptr;
};

inline bool Shown(const Ref<GameObject>& object) { return object && object->activeSelf(); }

}  // namespace stunt::testing
