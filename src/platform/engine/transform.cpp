/*
 * Works out world poses by walking the parent chain on demand; no world pose is stored. The world
 * setters convert their target into the parent's space and write local values alone. Setters of
 * pose or parent report to Wrote, and a change of parent also raises the hierarchy epoch, so a
 * reader that keeps a pose can tell when to read it again. Parent and child links are raw pointers
 * that SetParent and DetachFromParent change in pairs.
 */
#include "platform/engine/transform.h"

#include <algorithm>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace stunt {

float Transform::TransformPointZ(const Vector3& local) const {
  // The steps of TransformPoint, the last one (the root's) for z alone.
  Vector3 point = local;
  const Transform* t = this;
  for (; t->parent_; t = t->parent_) {
    point = t->localPosition_ + t->localRotation_ * Vector3::Scale(t->localScale_, point);
  }
  const Vector3 v = Vector3::Scale(t->localScale_, point);
  // Quaternion * Vector3 as it works it out: v + c * w + Cross(u, c), with c = Cross(u, v) * 2.
  const Quaternion& q = t->localRotation_;
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 c = Vector3::Cross(u, v) * 2.0f;
  // Keep the grouping of these sums: float addition is not associative, and another order could
  // differ from TransformPoint in the last bit.
  return t->localPosition_.z + ((v.z + c.z * q.w) + (u.x * c.y - u.y * c.x));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  // Into each parent's space in turn, innermost first.
  Vector3 point = local;
  // A child at x 1 under an unrotated root at x 10 with scale 2 takes its own origin from 0 to 1,
  // then to 10 + 2 * 1 = 12.
  for (const Transform* t = this; t; t = t->parent_) {
    point = t->localPosition_ + t->localRotation_ * Vector3::Scale(t->localScale_, point);
  }
  return point;
}

void Transform::SetPosition(const Vector3& world) {
  Wrote(1);
  if (!parent_) {
    localPosition_ = world;
    return;
  }
  const Vector3 rel = parent_->Rotation().Inverse() * (world - parent_->Position());
  const Vector3 s = parent_->LossyScale();
  // Undoes TransformPoint's steps in reverse: under a root at x 10 with scale 2, world 12 gives
  // rel 2 and local 1. An axis scaled to 0 gets local 0, as a division would store infinity or
  // NaN.
  localPosition_ = {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0};
}

Quaternion Transform::RotationUnderParent() const { return parent_->Rotation() * localRotation_; }

void Transform::SetRotation(const Quaternion& world) {
  Wrote(1);
  localRotation_ = parent_ ? parent_->Rotation().Inverse() * world : world;
}

void Transform::SetPositionAndRotation(const Vector3& world, const Quaternion& worldRotation, Vector3& positionAfter,
                                       Quaternion& rotationAfter) {
  if (parent_) {
    SetPositionAndRotationUnder(parent_->Position(), parent_->Rotation(), world, worldRotation, positionAfter,
                                rotationAfter);
    return;
  }
  Wrote(2);  // as the two writes it stands for
  localPosition_ = positionAfter = world;
  localRotation_ = rotationAfter = worldRotation;
}

void Transform::SetPositionAndRotationUnder(const Vector3& parentPosition, const Quaternion& parentRotation,
                                            const Vector3& world, const Quaternion& worldRotation,
                                            Vector3& positionAfter, Quaternion& rotationAfter) {
  Wrote(2);  // as SetPosition and SetRotation would
  const Quaternion toLocal = parentRotation.Inverse();
  const Vector3 rel = toLocal * (world - parentPosition);
  const Vector3 s = parent_->LossyScale();
  // Dividing by a scale of exactly 1 gives the same bits back, so a parent of unit scale skips it.
  localPosition_ = s == Vector3::One()
                       ? rel
                       : Vector3{s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0};
  localRotation_ = toLocal * worldRotation;
  // Read back from the stored values, not copied from world: rounding or a zero scale can make the
  // two differ.
  positionAfter = parent_->TransformPoint(localPosition_);
  rotationAfter = parentRotation * localRotation_;
}

Vector3 Transform::ScaleUnderParent() const { return Vector3::Scale(parent_->LossyScale(), localScale_); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A cycle would leave every walk up the parents without an end.
  if (parent == this || (parent && parent->IsChildOf(this))) {
    Log::Error("Transform.SetParent: '" + owner_->name() + "' cannot become a child of its own descendant");
    return;
  }
  // The world pose has to be read before the detach, while the old parent still counts.
  const Vector3 worldPos = worldPositionStays ? Position() : Vector3{};
  const Quaternion worldRot = worldPositionStays ? Rotation() : Quaternion{};
  DetachFromParent();
  parent_ = parent;
  Wrote(1);
  ++hierarchyEpoch_;
  if (parent_) parent_->children_.push_back(this);
  if (followed_) MarkFollowed();  // the new parents too
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  // Told last, once links and pose are settled.
  owner_->OnParentChanged();
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  // Needs parent_ still set; the remaining siblings keep their order.
  std::erase(parent_->children_, this);
  parent_ = nullptr;
  Wrote(1);
  ++hierarchyEpoch_;
}

void Transform::MarkFollowed() {
  // A marked transform's parents are all marked, so the walk stops at the first.
  followed_ = true;
  for (Transform* t = parent_; t && !t->followed_; t = t->parent_) t->followed_ = true;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) {
    Log::Error("Transform.GetChild: index " + std::to_string(index) + " out of range on '" + owner_->name() + "' (" +
               std::to_string(ChildCount()) + " children)");
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}

int Transform::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  std::erase(siblings, this);
  // The index counts places after the removal: moving A to 2 in A, B, C leaves B, C and gives B,
  // C, A. Negative values go first, large ones last.
  const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + clamped, this);
}

Transform* Transform::Find(const std::string& childName) const {
  for (Transform* child : children_) {
    if (child->owner_->name() == childName) return child;
  }
  return nullptr;
}

// The walk starts at this transform, so it counts as its own child; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == ancestor) return true;
  }
  return false;
}

}  // namespace stunt
