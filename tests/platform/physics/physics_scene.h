#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/circle_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace stunt::physics_test {

// An engine with its physics world, and quick ways to place bodies.
struct PhysicsScene {
  Engine engine;
  PhysicsWorld& world = engine.GetSystem<PhysicsWorld>();

  GameObject* Place(const std::string& name, const Vector3& position, GameObject* parent = nullptr) {
    GameObject* object = engine.CreateObject(name, parent);
    object->transform().SetPosition(position);
    return object;
  }

  GameObject* Ball(const std::string& name, const Vector3& position, float radius = 0.5f) {
    GameObject* object = Place(name, position);
    object->AddComponent<Rigidbody>();
    object->AddComponent<CircleCollider>(radius);
    return object;
  }

  // A static box: a collider with no Rigidbody.
  GameObject* Block(const std::string& name, const Vector3& center, const Vector2& size) {
    GameObject* object = Place(name, center);
    object->AddComponent<BoxCollider>(size);
    return object;
  }

  // Frames of exactly one fixed step each.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(Clock::kFixedStep);
  }
};

inline Rigidbody& BodyOf(GameObject* object) { return *object->GetComponent<Rigidbody>(); }
inline float Y(GameObject* object) { return object->transform().Position().y; }

}  // namespace stunt::physics_test
