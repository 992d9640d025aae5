#include <benchmark/benchmark.h>

#include <chrono>

#include <box2d/b2_world.h>

#include "analytics/default_value_table.h"
#include "analytics/firebase_manager.h"
#include "game/autopilot.h"
#include "game/game_play_manager.h"
#include "game/scene_names.h"
#include "platform/device/host_device.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics_world.h"
#include "platform/sdk/sim_service_sdk.h"
#include "progress/pref_keys.h"
#include "scenes/game_config.h"
#include "scenes/gameplay_scenes.h"

namespace stunt {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Marks where a fixed step begins: made before the scene, so its FixedUpdate
// is the first of every step.
class StepStart : public Component {
 public:
  const char* TypeName() const override { return "StepStart"; }
  void FixedUpdate() override { start = SteadyClock::now(); }
  SteadyClock::time_point start;
};

// Added after the physics world, so its fixed step is the last of every step:
// adds up the whole step and Box2D's own timing of its step inside it, over
// the steps that stepped Box2D.
class StepEnd : public EngineSystem {
 public:
  StepEnd(const StepStart& start, PhysicsWorld& world) : start_(start), world_(world) {}
  void FixedStep(double) override {
    const SteadyClock::time_point end = SteadyClock::now();
    if (world_.IsAsleep() || world_.World().GetBodyCount() == 0) return;
    stepNs += std::chrono::duration<double, std::nano>(end - start_.start).count();
    box2dNs += static_cast<double>(world_.World().GetProfile().step) * 1e6;
    ++steps;
  }
  double stepNs = 0.0;
  double box2dNs = 0.0;
  long steps = 0;

 private:
  const StepStart& start_;
  PhysicsWorld& world_;
};

// The shipped gameplay scene (mode 0, level 1) driven by the autopilot from
// the line, one fixed step per frame: every fixed step (the components' fixed
// updates and the physics world's step) over Box2D's own step inside it, as
// Box2D's step profile times it. "ratio" is the figure held to 1.15.
void BM_GameplayFixedStepsBesideBox2D(benchmark::State& state) {
  constexpr int kFrames = 2400;  // 48 s of game: level 1 is driven to its finish
  Log::SetConsoleEnabled(false);
  double stepNs = 0.0;
  double box2dNs = 0.0;
  long steps = 0;
  for (auto _ : state) {
    HostDevice device;
    Device::Install(&device);
    {
      Engine engine;
      RegisterGameplayScenes(engine.catalog());
      engine.catalog().Add(SceneNames::MainMenu, [](Engine&) {});
      auto* firebase = engine.CreateObject("Firebase")->AddComponent<FirebaseManager>();
      ParseDefaultValues(GameConfig::Node("/remote_config_defaults"), firebase->_defaultValues);
      GameObject* marker = engine.CreateObject("StepStart");
      engine.DontDestroyOnLoad(marker);
      const StepStart& start = *marker->AddComponent<StepStart>();
      StepEnd end(start, engine.GetSystem<PhysicsWorld>());
      engine.AddSystem(&end);
      engine.Frame();
      SimServiceSdk::Default().Drain();
      PrefStore::SetInt(PrefKeys::Mode, 0);
      PrefStore::SetInt(PrefKeys::SelectedLevelNumber, 1);
      engine.LoadScene(SceneNames::GameplayScene(0));
      engine.Frame();
      GamePlayManager::instance->skipCounterScene();
      Autopilot::Live()->drive();
      for (int i = 0; i < kFrames; ++i) engine.Frame(Clock::kFixedStep);
      engine.RemoveSystem(&end);
      stepNs += end.stepNs;
      box2dNs += end.box2dNs;
      steps += end.steps;
      SimServiceSdk::Default().Drain();
    }
    Device::Install(nullptr);
  }
  state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
  state.counters["step_ns"] = stepNs / static_cast<double>(steps);
  state.counters["box2d_ns"] = box2dNs / static_cast<double>(steps);
  state.counters["ratio"] = stepNs / box2dNs;
}
BENCHMARK(BM_GameplayFixedStepsBesideBox2D)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace stunt
