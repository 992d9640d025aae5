/*
 * Builds a small two-wheeled car on a flat road for tests that run in fixed steps. The constructor
 * lays the road and calls BuildCar, which makes both wheels through Wheel and hands their bodies
 * to the controller. Tests then advance time with Steps or Seconds and read the outcome through
 * Chassis and X.
 */
#pragma once

#include <vector>

#include "platform/engine/engine.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/chain_collider.h"
#include "platform/physics/circle_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace stunt::packages_test {

// An engine with a long flat road at y = 0 and a small car standing on it at x = 0.
struct VehicleRig {
  static constexpr float kWheelRadius = 0.5f;
  // Wheels hang 0.6 below the chassis, so 1.1 - 0.6 = 0.5 puts their centres one radius above the
  // road.
  static constexpr float kRideHeight = 1.1f;

  Engine engine;
  // Bound from engine, so engine has to be declared first.
  PhysicsWorld& world = engine.GetSystem<PhysicsWorld>();
  GameObject* road = nullptr;
  GameObject* car = nullptr;
  VehicleController* controller = nullptr;

  VehicleRig() {
    road = engine.CreateObject("Road");
    road->AddComponent<ChainCollider>(std::vector<Vector2>{{-50.0f, 0.0f}, {2000.0f, 0.0f}})->SetFriction(1.0f);
    car = BuildCar({0.0f, kRideHeight, 0.0f});
  }

  GameObject* BuildCar(const Vector3& at) {
    GameObject* chassis = engine.CreateObject("Car");
    // Inactive during assembly, so the controller has its wheels and limits before the car goes
    // live.
    chassis->SetActive(false);
    chassis->transform().SetPosition(at);
    chassis->AddComponent<Rigidbody>()->SetMass(600.0f);
    // Box2D never collides shapes that share a negative group, so the chassis and the wheels
    // overlapping it do not push each other apart.
    chassis->AddComponent<BoxCollider>(Vector2{3.4f, 0.8f})->SetCollisionFilter(1, 0xFFFF, -1);
    controller = chassis->AddComponent<VehicleController>();
    controller->frontWheel = Wheel(chassis, "FrontWheel", 1.2f);
    controller->rearWheel = Wheel(chassis, "RearWheel", -1.2f);
    controller->maxSpeed = 72.0f;  // 20 m/s
    controller->engineTorque = 1000.0f;
    controller->brakeTorque = 2500.0f;
    chassis->SetActive(true);
    return chassis;
  }

  Rigidbody* Wheel(GameObject* chassis, const char* name, float x) {
    GameObject* wheel = engine.CreateObject(name, chassis);
    wheel->transform().SetLocalPosition({x, -0.6f, 0.0f});
    auto* body = wheel->AddComponent<Rigidbody>();
    body->SetMass(30.0f);
    auto* tyre = wheel->AddComponent<CircleCollider>(kWheelRadius);
    tyre->SetFriction(1.2f);
    tyre->SetCollisionFilter(1, 0xFFFF, -1);
    return body;
  }

  Rigidbody& Chassis() const { return *controller->Chassis(); }
  float X() const { return car->transform().Position().x; }

  // Frames of one physics step each.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(Clock::kFixedStep);
  }
  // Adding 0.5 rounds to the nearest step, so a quotient just under 25 still gives 25.
  void Seconds(double seconds) { Steps(static_cast<int>(seconds / Clock::kFixedStep + 0.5)); }
};

}  // namespace stunt::packages_test
