#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_wheel_joint.h>
#include <box2d/b2_world.h>

#include "platform/engine/engine.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/chain_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "scenes/vehicle_builder.h"

namespace stunt {
namespace {

constexpr int kTrackPoints = 1000;
constexpr float kPointSpacing = 2.0f;
constexpr float kStartX = 10.0f;
constexpr float kTurnBackX = kTrackPoints * kPointSpacing - 200.0f;

float RoadHeight(float x) { return 1.2f * std::sin(0.05f * x); }

// A copy of a Box2D world made of plain Box2D calls: the same bodies, shapes,
// masses and wheel joints, with nothing of the engine around it.
struct Replica {
  b2World world{b2Vec2(0.0f, PhysicsWorld::kDefaultGravity)};
  std::unordered_map<const b2Body*, b2Body*> bodies;  // engine body -> copy
  std::vector<std::pair<const b2WheelJoint*, b2WheelJoint*>> joints;

  explicit Replica(b2World& source) {
    for (b2Body* from = source.GetBodyList(); from; from = from->GetNext()) {
      b2BodyDef def;
      def.type = from->GetType();
      def.position = from->GetPosition();
      def.angle = from->GetAngle();
      def.linearVelocity = from->GetLinearVelocity();
      def.angularVelocity = from->GetAngularVelocity();
      def.gravityScale = from->GetGravityScale();
      def.enabled = from->IsEnabled();
      def.awake = from->IsAwake();
      def.allowSleep = from->IsSleepingAllowed();
      def.bullet = from->IsBullet();
      b2Body* copy = world.CreateBody(&def);
      for (const b2Fixture* f = from->GetFixtureList(); f; f = f->GetNext()) {
        b2FixtureDef fixture;
        fixture.shape = f->GetShape();
        fixture.friction = f->GetFriction();
        fixture.restitution = f->GetRestitution();
        fixture.density = f->GetDensity();
        fixture.isSensor = f->IsSensor();
        fixture.filter = f->GetFilterData();
        copy->CreateFixture(&fixture);
      }
      b2MassData mass;
      from->GetMassData(&mass);
      if (def.type == b2_dynamicBody) copy->SetMassData(&mass);
      bodies[from] = copy;
    }
    for (b2Joint* j = source.GetJointList(); j; j = j->GetNext()) {
      if (j->GetType() != e_wheelJoint) continue;
      auto* from = static_cast<b2WheelJoint*>(j);
      b2WheelJointDef def;
      def.bodyA = bodies.at(from->GetBodyA());
      def.bodyB = bodies.at(from->GetBodyB());
      def.localAnchorA = from->GetLocalAnchorA();
      def.localAnchorB = from->GetLocalAnchorB();
      def.localAxisA = from->GetLocalAxisA();
      def.stiffness = from->GetStiffness();
      def.damping = from->GetDamping();
      def.enableLimit = from->IsLimitEnabled();
      def.lowerTranslation = from->GetLowerLimit();
      def.upperTranslation = from->GetUpperLimit();
      def.enableMotor = from->IsMotorEnabled();
      def.maxMotorTorque = from->GetMaxMotorTorque();
      def.motorSpeed = from->GetMotorSpeed();
      def.collideConnected = from->GetCollideConnected();
      joints.emplace_back(from, static_cast<b2WheelJoint*>(world.CreateJoint(&def)));
    }
  }

  // What a game on Box2D alone does each step: set the motors, then step.
  void Step() {
    for (const auto& [from, copy] : joints) {
      copy->EnableMotor(from->IsMotorEnabled());
      copy->SetMotorSpeed(from->GetMotorSpeed());
      copy->SetMaxMotorTorque(from->GetMaxMotorTorque());
    }
    world.Step(static_cast<float>(Clock::kFixedStep), PhysicsWorld::kVelocityIterations,
               PhysicsWorld::kPositionIterations);
  }
};

// A built vehicle at full throttle on a road of kTrackPoints chain vertices,
// one fixed step per frame.
struct DrivingScene {
  Engine engine;
  PhysicsWorld& world = engine.GetSystem<PhysicsWorld>();
  GameObject* car = nullptr;
  std::vector<Rigidbody*> bodies;

  DrivingScene() {
    std::vector<Vector2> points;
    for (int i = 0; i < kTrackPoints; ++i) {
      const float x = static_cast<float>(i) * kPointSpacing;
      points.push_back({x, RoadHeight(x)});
    }
    engine.CreateObject("Road")->AddComponent<ChainCollider>(points)->SetFriction(1.0f);
    VehicleBuilder builder(engine);
    car = builder.Build(VehicleBuilder::Ratings{}, 0);
    car->transform().SetPosition({kStartX, RoadHeight(kStartX) + VehicleBuilder::kRideHeight, 0.0f});
    car->SetActive(true);
    auto* controller = car->GetComponent<VehicleController>();
    controller->externalInput = true;
    controller->throttleInput = 1.0f;
    car->GetComponentsInChildren(bodies);
    engine.RunFrames(120, Clock::kFixedStep);  // settled and rolling
  }
  float X() const { return car->transform().Position().x; }
  // Back to the start of the road, keeping speed: the drive never runs out of road.
  void TurnBack(Replica& replica) {
    const float shift = X() - kStartX - 100.0f;
    for (Rigidbody* body : bodies) {
      const Vector3 p = body->transform().Position();
      body->SetPosition({p.x - shift, p.y, p.z});
      b2Body* copy = replica.bodies.at(body->Body());
      copy->SetTransform(copy->GetPosition() - b2Vec2(shift, 0.0f), copy->GetAngle());
    }
  }
};

// A driving frame of the engine beside a step of the same world in plain Box2D,
// timed in turns within one run so both see the same machine: "ratio" is
// engine frame / Box2D step (the goal is 1.15 at most).
void BM_DrivingFrameBesideBox2D(benchmark::State& state) {
  DrivingScene scene;
  Replica replica(scene.world.World());
  using Clock = std::chrono::steady_clock;
  Clock::duration engineTime{};
  Clock::duration box2dTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    scene.engine.Frame(stunt::Clock::kFixedStep);
    const auto t1 = Clock::now();
    replica.Step();
    const auto t2 = Clock::now();
    engineTime += t1 - t0;
    box2dTime += t2 - t1;
    if (scene.X() > kTurnBackX) scene.TurnBack(replica);
  }
  const double n = static_cast<double>(state.iterations());
  const double engineNs = std::chrono::duration<double, std::nano>(engineTime).count() / n;
  const double box2dNs = std::chrono::duration<double, std::nano>(box2dTime).count() / n;
  state.counters["engine_ns"] = engineNs;
  state.counters["box2d_ns"] = box2dNs;
  state.counters["ratio"] = engineNs / box2dNs;
  state.counters["bodies"] = static_cast<double>(scene.world.World().GetBodyCount());
}
BENCHMARK(BM_DrivingFrameBesideBox2D)->MinTime(2.0);

}  // namespace
}  // namespace stunt
