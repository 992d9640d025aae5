#pragma once

#include "platform/engine/vector2.h"
#include "platform/physics/collider.h"

namespace stunt {

// A rectangle of `size`, centred on `offset` and turned by `angle` degrees
// (all in the object's local plane).
class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(const Vector2& size, const Vector2& offset = {}, float angleDegrees = 0.0f)
      : size_(size), offset_(offset), angle_(angleDegrees) {}

  const char* TypeName() const override { return "BoxCollider"; }

  const Vector2& Size() const { return size_; }
  void SetSize(const Vector2& size);
  const Vector2& Offset() const { return offset_; }
  void SetOffset(const Vector2& offset);
  float Angle() const { return angle_; }
  void SetAngle(float degrees);

 protected:
  b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def) override;

 private:
  Vector2 size_{1.0f, 1.0f};
  Vector2 offset_;
  float angle_ = 0.0f;
};

}  // namespace stunt
