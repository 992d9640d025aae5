#pragma once

#include "platform/engine/vector2.h"
#include "platform/physics/collider.h"

namespace stunt {

// A disc of `radius` centred on `offset` in the object's local plane; the
// radius scales with the larger of the object's x/y scale.
class CircleCollider : public Collider {
 public:
  CircleCollider() = default;
  explicit CircleCollider(float radius, const Vector2& offset = {}) : radius_(radius), offset_(offset) {}

  const char* TypeName() const override { return "CircleCollider"; }

  float Radius() const { return radius_; }
  void SetRadius(float radius);
  const Vector2& Offset() const { return offset_; }
  void SetOffset(const Vector2& offset);

 protected:
  b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def) override;

 private:
  float radius_ = 0.5f;
  Vector2 offset_;
};

}  // namespace stunt
