#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <box2d/b2_body.h>

#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/chain_collider.h"
#include "platform/physics/circle_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace stunt {
namespace {

float TrackHeight(float x) { return 1.5f * std::sin(0.3f * x) + 0.004f * x * x; }

GameObject* AddBody(Engine& engine, const char* name, const Vector3& at) {
  GameObject* object = engine.CreateObject(name);
  object->transform().SetPosition(at);
  return object;
}

struct TrackScene {
  Engine engine;
  PhysicsWorld& world = engine.GetSystem<PhysicsWorld>();
  GameObject* chassis = nullptr;

  explicit TrackScene(int segments) {
    const float half = static_cast<float>(segments) * 0.5f;
    std::vector<Vector2> points;
    for (int i = 0; i <= segments; ++i) {
      const float x = -half + static_cast<float>(i);
      points.push_back({x, TrackHeight(x)});
    }
    engine.CreateObject("track")->AddComponent<ChainCollider>(points);

    const float x0 = -10.0f;
    const float ground = TrackHeight(x0);
    chassis = AddBody(engine, "chassis", {x0, ground + 1.5f, 0.0f});
    chassis->AddComponent<BoxCollider>(Vector2{2.0f, 0.6f})->SetCollisionFilter(1, 0xFFFF, -1);
    GameObject* rear = AddBody(engine, "rear", {x0 - 0.7f, ground + 0.9f, 0.0f});
    rear->AddComponent<CircleCollider>(0.35f)->SetCollisionFilter(1, 0xFFFF, -1);
    GameObject* front = AddBody(engine, "front", {x0 + 0.7f, ground + 0.9f, 0.0f});
    front->AddComponent<CircleCollider>(0.35f)->SetCollisionFilter(1, 0xFFFF, -1);
    for (GameObject* object : {chassis, rear, front}) {
      Rigidbody* rb = object->AddComponent<Rigidbody>();
      rb->Body()->SetSleepingAllowed(false);
      rb->SetVelocity({6.0f, 0.0f, 0.0f});
    }
  }
};

// One fixed step (push moved transforms, Box2D step, pose write-back, trigger
// dispatch) for a hilly bowl-shaped track of `segments` chain segments with a
// car-sized box and two wheels (plain bodies, no joints) kept awake on it.
void BM_PhysicsFixedStepCarOnChainTrack(benchmark::State& state) {
  TrackScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    scene.world.FixedStep(Clock::kFixedStep);
    benchmark::DoNotOptimize(scene.chassis->transform().Position());
  }
  state.counters["contacts"] = static_cast<double>(scene.world.World().GetContactCount());
}
BENCHMARK(BM_PhysicsFixedStepCarOnChainTrack)->Arg(200)->Arg(1000);

// The same scene stepped by Box2D alone: what the step above adds on top of it.
void BM_Box2DStepOnlyCarOnChainTrack(benchmark::State& state) {
  TrackScene scene(static_cast<int>(state.range(0)));
  b2World& world = scene.world.World();
  for (auto _ : state) {
    world.Step(static_cast<float>(Clock::kFixedStep), PhysicsWorld::kVelocityIterations,
               PhysicsWorld::kPositionIterations);
  }
}
BENCHMARK(BM_Box2DStepOnlyCarOnChainTrack)->Arg(200);

}  // namespace
}  // namespace stunt
