/*
 * Turns a list of local points into a one-sided Box2D chain or loop. CreateFixture maps the points
 * to body space, thins out those too close together, checks that enough remain, sets the direction
 * that decides the solid side, and then builds the shape.
 */
#include "platform/physics/chain_collider.h"

#include <algorithm>
#include <string>

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>

#include "platform/engine/log.h"

namespace stunt {

void ChainCollider::SetPoints(std::vector<Vector2> points, bool loop) {
  points_ = std::move(points);
  loop_ = loop;
  Rebuild();
}

b2Fixture* ChainCollider::CreateFixture(b2Body& body, b2FixtureDef& def) {
  std::vector<b2Vec2> vertices;
  vertices.reserve(points_.size());
  size_t dropped = 0;
  for (const Vector2& point : points_) {
    const b2Vec2 vertex = ToBody(point);
    // Compares with the last vertex kept, not the last point listed. With a slop of 0.005, points
    // at 0, 0.004 and 0.008 lose the second but keep the third.
    if (!vertices.empty() && b2DistanceSquared(vertex, vertices.back()) <= b2_linearSlop * b2_linearSlop) {
      ++dropped;
      continue;
    }
    vertices.push_back(vertex);
  }
  // CreateLoop joins the last vertex to the first itself, so a square listed with its first point
  // repeated at the end must go down from 5 points to 4.
  if (loop_ && vertices.size() > 1 &&
      b2DistanceSquared(vertices.front(), vertices.back()) <= b2_linearSlop * b2_linearSlop) {
    vertices.pop_back();
    ++dropped;
  }
  if (dropped > 0) {
    Log::Error(Describe() + ": " + std::to_string(dropped) + " point(s) lie on the one before; dropped");
  }
  const size_t needed = loop_ ? 3 : 2;
  if (vertices.size() < needed) {
    Log::Error(Describe() + ": " + std::to_string(vertices.size()) + " distinct point(s); " +
               (loop_ ? "a loop" : "a chain") + " needs " + std::to_string(needed) + "; no shape");
    return nullptr;
  }
  // Box2D's solid side is the right of its direction; ours is the left.
  if (!MirrorsPlane()) std::reverse(vertices.begin(), vertices.end());
  const int32 count = static_cast<int32>(vertices.size());
  b2ChainShape shape;
  if (loop_) {
    shape.CreateLoop(vertices.data(), count);
  } else {
    // The ends continue straight on, so a wheel rolls off an end as off a flat line.
    const b2Vec2 before = vertices[0] + (vertices[0] - vertices[1]);
    // For vertices (0, 0) and (2, 1), before is (-2, -1) and after is (4, 2). Both lines need the
    // two vertices checked for above.
    const b2Vec2 after = vertices[count - 1] + (vertices[count - 1] - vertices[count - 2]);
    shape.CreateChain(vertices.data(), count, before, after);
  }
  def.shape = &shape;
  return body.CreateFixture(&def);
}

}  // namespace stunt
