/*
 * Builds a box as a four-cornered Box2D polygon. The setters store a value and ask the base class
 * to rebuild, which comes back to CreateFixture for a new shape.
 */
#include "platform/physics/box_collider.h"

#include <cmath>
#include <string>

#include <box2d/b2_body.h>
#include <box2d/b2_polygon_shape.h>

#include "platform/engine/log.h"

namespace stunt {

void BoxCollider::SetSize(const Vector2& size) {
  size_ = size;
  Rebuild();
}

void BoxCollider::SetOffset(const Vector2& offset) {
  offset_ = offset;
  Rebuild();
}

void BoxCollider::SetAngle(float degrees) {
  angle_ = degrees;
  Rebuild();
}

b2Fixture* BoxCollider::CreateFixture(b2Body& body, b2FixtureDef& def) {
  const b2Rot turn(PlanePose::ToRadians(angle_));
  const b2Vec2 half(size_.x * 0.5f, size_.y * 0.5f);
  const b2Vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
  b2Vec2 points[4];
  for (int i = 0; i < 4; ++i) {
    // The turn comes before the offset, so the box spins about its own centre. With size 2 x 1,
    // offset (3, 0) and 90 degrees, corner (-1, -0.5) turns to (0.5, -1) and lands on (3.5, -1).
    const b2Vec2 local = b2Mul(turn, corners[i]) + b2Vec2(offset_.x, offset_.y);
    points[i] = ToBody({local.x, local.y});
  }
  // Box2D welds corners closer than its slop; a thinner box has no shape.
  const float width = b2Distance(points[0], points[1]);
  const float height = b2Distance(points[1], points[2]);
  // Written as a negated "greater than" so that a NaN size is refused too.
  if (!(width > b2_linearSlop) || !(height > b2_linearSlop)) {
    Log::Error(Describe() + ": the box is " + std::to_string(width) + " x " + std::to_string(height) +
               " after scaling; it needs more than " + std::to_string(b2_linearSlop) + " each way; no shape");
    return nullptr;
  }
  b2PolygonShape shape;
  shape.Set(points, 4);
  def.shape = &shape;
  return body.CreateFixture(&def);
}

}  // namespace stunt
