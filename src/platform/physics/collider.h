#pragma once

#include <cstdint>

#include <box2d/b2_fixture.h>
#include <box2d/b2_math.h>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/vector2.h"
#include "platform/physics/plane_pose.h"

class b2Body;

namespace stunt {

class PhysicsWorld;
class Rigidbody;

// A shape in the side-view plane, given in the object's local x/y and carried
// through its transform (position, rotation about Z, scale) at the time it is
// enabled. The shape joins the nearest Rigidbody on this object or a parent; a
// collider with none stands on a static body of its own, which follows the
// transform when code moves it.
//
// A trigger is a Box2D sensor: it reports overlaps (OnTriggerEnter/Exit on the
// components of both objects) and stops nothing. Box2D only reports pairs with
// a dynamic body on at least one side.
//
// Shape changes (size, radius, points, offset) rebuild the shape; material
// changes apply to the live one. A change of parent, of scale, or of the
// collider's place relative to its Rigidbody takes effect when it is next enabled.
class Collider : public Component {
 public:
  static constexpr float kDefaultFriction = 0.2f;

  Collider() = default;
  ~Collider() override;

  void OnEnable() override { Attach(); }
  void OnDisable() override { Detach(); }
  void OnDestroy() override { Detach(); }

  bool IsTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);
  float Friction() const { return friction_; }
  void SetFriction(float friction);
  float Restitution() const { return restitution_; }
  void SetRestitution(float restitution);
  // kg/m²; with the area it gives the Rigidbody its mass unless that is set there.
  float Density() const { return density_; }
  void SetDensity(float density);

  // Box2D's filter: two shapes touch when each one's category is in the other's
  // mask, unless they share a group: a positive group always touches, a
  // negative one never does (a car's body and its wheels).
  void SetCollisionFilter(uint16_t category, uint16_t mask, int16_t group = 0);
  uint16_t CategoryBits() const { return filter_.categoryBits; }
  uint16_t MaskBits() const { return filter_.maskBits; }
  int16_t GroupIndex() const { return filter_.groupIndex; }

  // The Rigidbody this shape belongs to; null on a static body of its own.
  Rigidbody* AttachedRigidbody() const;
  // Whether the shape touches something solid now (trigger overlaps do not count).
  bool IsTouchingSolid() const;

  // Null while the collider is disabled, inactive or has no valid shape.
  b2Fixture* Fixture() const { return fixture_; }

 protected:
  // Builds the shape from its local description, in the space of `body`
  // (mapping points with ToBody), sets def.shape and adds the fixture.
  // Returns null after logging an error when the shape is unusable.
  virtual b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def) = 0;

  // A point of the object's local x/y plane in the space of the body it joins.
  b2Vec2 ToBody(const Vector2& local) const;
  // A local length (a radius) in body space: scaled by the larger of x/y scale.
  float ToBodyLength(float local) const;
  // Whether the object's scale mirrors the plane, which swaps the sides of a line.
  bool MirrorsPlane() const;
  // Rebuilds the shape after a shape setting changed.
  void Rebuild();
  // "BoxCollider on 'name'", for error lines.
  std::string Describe() const;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;

  void Attach();
  void Detach();
  void ForgetFixture();
  void PushMovedTransform();
  void ResetContactMaterials();

  PhysicsWorld* world_ = nullptr;
  b2Body* ownBody_ = nullptr;  // the static body of a collider without a Rigidbody
  b2Fixture* fixture_ = nullptr;
  Ref<Rigidbody> rigidbody_;
  b2Transform bodyFrame_;  // pose of the transform the body follows, at Attach
  PlanePose stamp_;        // own static body: transform pose at the last sync
  PoseWatch watch_;        // taken with stamp_
  b2Filter filter_;
  float friction_ = kDefaultFriction;
  float restitution_ = 0.0f;
  float density_ = 1.0f;
  bool trigger_ = false;
};

}  // namespace stunt
