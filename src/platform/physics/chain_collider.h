#pragma once

#include <vector>

#include "platform/engine/vector2.h"
#include "platform/physics/collider.h"

namespace stunt {

// A line through points in the object's local plane, open or closed (loop),
// for track surfaces. It has no area, so it adds no mass.
//
// One side is solid: the LEFT of the direction from each point to the next.
// List a track's points in driving order, left to right, and its top surface
// is solid; a body reaching the line from the other side passes through. A
// closed loop listed counter-clockwise is therefore solid inside, clockwise
// outside. (Box2D's own chains are solid on the right; the points are handed
// over reversed, and a mirroring scale is taken into account.)
//
// Points closer together than Box2D's slop are dropped with an error line; an
// open chain needs 2 points left, a loop 3.
class ChainCollider : public Collider {
 public:
  ChainCollider() = default;
  explicit ChainCollider(std::vector<Vector2> points, bool loop = false) : points_(std::move(points)), loop_(loop) {}

  const char* TypeName() const override { return "ChainCollider"; }

  const std::vector<Vector2>& Points() const { return points_; }
  bool IsLoop() const { return loop_; }
  void SetPoints(std::vector<Vector2> points, bool loop = false);

 protected:
  b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def) override;

 private:
  std::vector<Vector2> points_;
  bool loop_ = false;
};

}  // namespace stunt
