#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/quaternion.h"
#include "platform/engine/vector3.h"

namespace stunt {

class GameObject;

// Position, rotation and scale of a game object relative to its parent, with
// children in order (hierarchy order is also draw order for UI).
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  const Vector3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Wrote(1);
  }
  const Quaternion& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    localRotation_ = q;
    Wrote(1);
  }
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& degrees) {
    localRotation_ = Quaternion::Euler(degrees);
    Wrote(1);
  }
  const Vector3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Wrote(1);
  }

  // A root's world pose is its local one; the rest walk up (inline: poses are read many times a step).
  Vector3 Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }
  void SetPosition(const Vector3& world);
  Quaternion Rotation() const { return parent_ ? RotationUnderParent() : localRotation_; }
  void SetRotation(const Quaternion& world);
  // SetPosition then SetRotation in one, reading the parent's world pose once;
  // gives back the world pose as Position() and Rotation() now read it.
  void SetPositionAndRotation(const Vector3& world, const Quaternion& worldRotation, Vector3& positionAfter,
                              Quaternion& rotationAfter);
  // The same for a caller that holds the parent's world pose as Position() and
  // Rotation() give it now (a parent needed: the results are the same to the bit).
  void SetPositionAndRotationUnder(const Vector3& parentPosition, const Quaternion& parentRotation,
                                   const Vector3& world, const Quaternion& worldRotation, Vector3& positionAfter,
                                   Quaternion& rotationAfter);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
  Vector3 LossyScale() const { return parent_ ? ScaleUnderParent() : localScale_; }

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  Vector3 TransformPoint(const Vector3& local) const;
  // TransformPoint(local).z to the bit, without the x and y of the last step.
  float TransformPointZ(const Vector3& local) const;
  void Translate(const Vector3& delta) {
    localPosition_ += delta;
    Wrote(1);
  }

  Transform* Parent() const { return parent_; }
  // Keeps the local values (the world pose follows the new parent) unless
  // worldPositionStays is true.
  void SetParent(Transform* parent, bool worldPositionStays = false);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;  // null (with an error line) when out of range
  const std::vector<Transform*>& Children() const { return children_; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  Transform* Find(const std::string& childName) const;  // direct child by name
  bool IsChildOf(const Transform* ancestor) const;

  // What a reader that keeps a world pose needs to tell cheaply whether it may
  // have moved: every write to a transform's local values or parent adds to
  // its version, and every change of parent anywhere to HierarchyEpoch(). While
  // the epoch stands, the world pose can only have changed if ChainVersion()
  // (the sum of the versions of this transform and its parents) has.
  // (A version wraps after 2^32 writes; the sum still changes with it.)
  uint64_t Version() const { return version_; }
  uint64_t ChainVersion() const {
    uint64_t sum = version_;
    for (const Transform* t = parent_; t; t = t->parent_) sum += t->version_;
    return sum;
  }
  static uint64_t HierarchyEpoch() { return hierarchyEpoch_; }

  // For readers that follow many transforms which seldom move (static
  // colliders): after MarkFollowed, every write to this transform or any of
  // its parents (whatever parents it comes to have) adds to FollowedWrites().
  // While that count and the epoch stand, none of the marked ones moved.
  void MarkFollowed();
  static uint64_t FollowedWrites() { return followedWrites_; }

 private:
  friend class Engine;
  friend class GameObject;
  void DetachFromParent();
  Quaternion RotationUnderParent() const;  // Rotation() of a transform with a parent
  Vector3 ScaleUnderParent() const;        // LossyScale() of one
  void Wrote(uint32_t writes) {
    version_ += writes;
    if (followed_) ++followedWrites_;
  }

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  uint32_t version_ = 0;
  bool followed_ = false;  // this or a child is followed: set for good
  static inline uint64_t hierarchyEpoch_ = 0;
  static inline uint64_t followedWrites_ = 0;
};

}  // namespace stunt
