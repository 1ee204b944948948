/*
 * Keeps a tree of placements whose world poses are worked out only when read. Setters store local
 * values and call Touch, which takes a new version and marks cached poses below as stale; getters
 * call ComputeWorld when stale, which brings the parents up to date first. World-space setters
 * convert through the parent and end in the local ones. Const getters fill the caches without a
 * lock, so even reads need to stay on one thread.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace engine {
namespace {

// One counter serves all transforms, so a new version is larger than any taken before, and
// hierarchyVersion can simply take the maximum along the chain.
uint64_t NextVersion() {
  static uint64_t counter = 0;
  return ++counter;
}

// An axis with divisor 0 gives 0 instead of infinity: (4, 3, 5) by (2, 0, 1) is (2, 0, 5).
Vector3 SafeDivide(const Vector3& v, const Vector3& by) {
  auto divide = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {divide(v.x, by.x), divide(v.y, by.y), divide(v.z, by.z)};
}

}  // namespace

Transform::~Transform() {
  DetachFromParent();
  for (Transform* child : children_) {
    child->parent_ = nullptr;
    // The list that held the child goes away with this transform. Left set, the flag would keep
    // the child out of a later parent's list, and it would miss that parent's changes.
    child->listedFresh_ = false;
    child->InvalidateWorld();
  }
}

void Transform::Touch() {
  version_ = NextVersion();
  InvalidateWorld();
}

void Transform::InvalidateWorld() {
  if (worldStale_) return;
  worldStale_ = true;
  for (Transform* child : freshChildren_) {
    child->listedFresh_ = false;
    child->InvalidateWorld();
  }
  freshChildren_.clear();
}

void Transform::ComputeWorld() const {
  if (!parent_) {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  } else {
    if (parent_->worldStale_) parent_->ComputeWorld();
    // Scale, then turn, then shift: under an unrotated parent at (10, 0, 0) with scale 2, local
    // (1, 0, 0) lands at (12, 0, 0).
    worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * Scale(parent_->worldScale_, localPosition_);
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = Scale(parent_->worldScale_, localScale_);
    // A child made stale by its own setter is still in the parent's list; the flag keeps it from
    // being added twice.
    if (!listedFresh_) {
      parent_->freshChildren_.push_back(const_cast<Transform*>(this));
      listedFresh_ = true;
    }
  }
  worldStale_ = false;
}

uint64_t Transform::hierarchyVersion() const {
  uint64_t newest = version_;
  for (const Transform* t = parent_; t; t = t->parent_) newest = std::max(newest, t->version_);
  return newest;
}

void Transform::SetLocalPosition(const Vector3& position) {
  localPosition_ = position;
  Touch();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
  localRotation_ = rotation.Normalized();
  Touch();
}

void Transform::SetLocalScale(const Vector3& scale) {
  localScale_ = scale;
  Touch();
}

Vector3 Transform::position() const {
  if (worldStale_) ComputeWorld();
  return worldPosition_;
}

Quaternion Transform::rotation() const {
  if (worldStale_) ComputeWorld();
  return worldRotation_;
}

Vector3 Transform::lossyScale() const {
  if (worldStale_) ComputeWorld();
  return worldScale_;
}

void Transform::SetPosition(const Vector3& position) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternion& rotation) {
  SetLocalRotation(parent_ ? parent_->rotation().Inverse() * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return position() + rotation() * Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return SafeDivide(rotation().Inverse() * (world - position()), lossyScale());
}

// Multiplying the turn on the right applies it about the transform's own axes, on the left about
// the world's.
void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  const Quaternion turn = Quaternion::Euler(eulerDegrees);
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
  const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

// In Self space the offset is turned but not scaled, so its length is in world units.
void Transform::Translate(const Vector3& offset, Space relativeTo) {
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  const Vector3 direction = worldPoint - position();
  // Closer than about 1e-6 there is no usable direction, and the rotation stays as it was.
  if (direction.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Transform* Transform::root() {
  Transform* top = this;
  while (top->parent_) top = top->parent_;
  return top;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  if (listedFresh_) {
    std::erase(parent_->freshChildren_, this);
    listedFresh_ = false;
  }
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
  // The world pose and the active state are read while the old parent is still set; after the
  // switch they could no longer be had.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();
  const bool wasActive = owner_.activeInHierarchy();
  DetachFromParent();
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * worldRotation).Normalized() : worldRotation;
    localScale_ = parent_ ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale;
  }
  // Needed even when the local values are kept: the cached pose still comes from the old parent,
  // and the new one does not list this child yet.
  Touch();
  owner_.OnParentChanged(wasActive);
}

Transform* Transform::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* child : children_) {
    if (child->owner_.name() != head) continue;
    if (slash == std::string_view::npos) return child;
    // Names may repeat among siblings: for "A/B", a first A without a B does not end the search,
    // and the next A is tried.
    if (Transform* found = child->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace engine
