#include <cstdio>
#include <string>
#include <vector>

#include "analytics/firebase_manager.h"
#include "platform/device/host_device.h"
#include "platform/device/pref_store.h"
#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/sdk/sim_service_sdk.h"
#include "scenes/game_scenes.h"

// Boots the scene chain headless on the host platform and follows it until it
// stops changing: a first session's start-up, privacy notice accepted.
int main() {
  using namespace stunt;
  HostDevice device;
  Device::Install(&device);
  Engine engine;
  auto store = PrefStore::OpenInMemory();
  PrefStore::Install(store.get());
  engine.AddSystem(store.get());
  RegisterGameScenes(engine.catalog());

  std::vector<std::string> visited;
  engine.SceneLoaded().AddListener([&] {
    visited.push_back(engine.ActiveSceneName());
    std::printf("[%7.2f] scene \"%s\"\n", engine.clock().GameTime(), engine.ActiveSceneName().c_str());
  });
  engine.LoadScene("Loading Splash");
  const double limit = 60.0;
  while (engine.clock().RealTime() < limit) {
    engine.Frame();
    SimServiceSdk::Default().Drain();
    if (Component* loader = engine.FindComponentByClass("GameLoader")) {
      if (PrefStore::GetInt("Privacy") == 0) CallOperation(*loader, "AcceptPrivacy", std::nullopt, nullptr);
    }
  }
  engine.Quit();
  std::printf("stunt_game: %zu scenes in the catalog, %zu visited, last \"%s\", %llu frames\n", engine.catalog().Size(),
              visited.size(), engine.ActiveSceneName().c_str(),
              static_cast<unsigned long long>(engine.clock().FrameCount()));
  engine.RemoveSystem(store.get());
  PrefStore::Install(nullptr);
  Device::Install(nullptr);
  return 0;
}
