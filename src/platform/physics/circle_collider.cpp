/*
 * Builds a Box2D circle from a local radius and offset, both carried through the object's
 * transform, and rebuilds it when either is changed.
 */
#include "platform/physics/circle_collider.h"

#include <string>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>

#include "platform/engine/log.h"

namespace stunt {

void CircleCollider::SetRadius(float radius) {
  radius_ = radius;
  Rebuild();
}

void CircleCollider::SetOffset(const Vector2& offset) {
  offset_ = offset;
  Rebuild();
}

b2Fixture* CircleCollider::CreateFixture(b2Body& body, b2FixtureDef& def) {
  const float radius = ToBodyLength(radius_);
  // The negated test also refuses NaN. A scale of 0 in both x and y ends here as well.
  if (!(radius > 0.0f)) {
    Log::Error(Describe() + ": the radius is " + std::to_string(radius) +
               " after scaling; it must be above 0; no shape");
    return nullptr;
  }
  b2CircleShape shape;
  shape.m_p = ToBody(offset_);
  shape.m_radius = radius;
  def.shape = &shape;
  return body.CreateFixture(&def);
}

}  // namespace stunt
