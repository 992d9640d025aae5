#pragma once

#include <cstdint>

#include <box2d/b2_math.h>

#include "platform/engine/quaternion.h"
#include "platform/engine/transform.h"
#include "platform/engine/vector3.h"

namespace stunt {

// A transform's world pose as the side-view plane of the track sees it: x along
// the track, y up, angle = rotation about Z. The raw world values are kept, so a
// later read tells by plain comparison whether code moved the transform since.
struct PlanePose {
  Vector3 position;
  Quaternion rotation;

  static PlanePose Read(const Transform& transform) { return {transform.Position(), transform.Rotation()}; }
  // Puts a body pose into the transform; its depth (z) and any tilt about X and Y stay.
  static void Write(Transform& transform, const b2Vec2& position, float angleRadians);
  // The same write for a caller that knows the transform's pose (`current`, as
  // Read would give it); returns the pose as Read would give it after the write.
  static PlanePose Write(Transform& transform, const b2Vec2& position, float angleRadians, const PlanePose& current);
  // Read and Write for a transform with a parent whose pose the caller holds
  // (`parent`, as Read would give it now): the same results, to the bit,
  // without walking the hierarchy for the parent's pose.
  static PlanePose ReadUnder(const Transform& transform, const PlanePose& parent);
  static PlanePose WriteUnder(Transform& transform, const PlanePose& parent, const b2Vec2& position, float angleRadians,
                              const PlanePose& current);
  // ReadUnder then WriteUnder, for a caller that needs no more of the pose
  // before the write than the write does: the same result, to the bit.
  static PlanePose WriteMovedUnder(Transform& transform, const PlanePose& parent, const b2Vec2& position,
                                   float angleRadians);

  b2Vec2 Position2D() const { return {position.x, position.y}; }
  // The Euler z angle, in radians within [0, 2π).
  float AngleRadians() const;
  b2Transform ToB2() const { return b2Transform(Position2D(), b2Rot(AngleRadians())); }

  bool operator==(const PlanePose& other) const = default;

  static float ToRadians(float degrees);
  static float ToDegrees(float radians);
  // The angle equal to `target` modulo a full turn that lies nearest `reference`,
  // so a body's turn count survives a pose pushed from its transform.
  static float NearestEquivalentAngle(float target, float reference);
};

// Taken with a PlanePose: while Unchanged holds, nothing has written to the
// transform or a parent, nor changed any parent, so the pose read then still
// stands and need not be read again. (When it does not hold the pose may still
// be the same; read and compare.)
struct PoseWatch {
  uint64_t chain = 0;
  uint64_t epoch = ~uint64_t{0};  // never taken: never unchanged

  static PoseWatch Take(const Transform& transform) { return {transform.ChainVersion(), Transform::HierarchyEpoch()}; }
  bool Unchanged(const Transform& transform) const {
    return epoch == Transform::HierarchyEpoch() && chain == transform.ChainVersion();
  }
};

}  // namespace stunt
