#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

// Placement of a game object relative to its parent. World values are derived from the chain
// of parents when first read after a change anywhere up the chain, and kept until the next.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalPosition(const Vector3& position);
  void SetLocalRotation(const Quaternion& rotation);
  void SetLocalScale(const Vector3& scale);
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  // The product of the local scales up the chain (exact for uniform scales).
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& position);
  void SetRotation(const Quaternion& rotation);
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 InverseTransformDirection(const Vector3& world) const { return rotation().Inverse() * world; }

  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
  void Translate(const Vector3& offset, Space relativeTo = Space::Self);
  void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::Up());

  Transform* parent() const { return parent_; }
  Transform* root();
  // With worldPositionStays the object keeps its world placement; otherwise its local values
  // are kept and it moves with the new parent.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  bool IsChildOf(const Transform& ancestor) const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_[index]; }
  const std::vector<Transform*>& children() const { return children_; }
  // Direct child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;

  // Grows whenever this transform or any of its parents changes; physics uses it to notice
  // that game code moved a body.
  uint64_t hierarchyVersion() const;

 private:
  void Touch();
  // Forgets the world pose of this transform and everything below it.
  void InvalidateWorld();
  void ComputeWorld() const;
  void DetachFromParent();

  GameObject& owner_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t version_ = 0;
  // A stale transform has stale children all the way down, so invalidation stops at the
  // first one already stale.
  mutable bool worldStale_ = true;
  // The children that worked out their world pose since this one last changed: only they can
  // hold one, so only they are told of the next change (a drone has a score of children, and
  // its pose changes several times a step).
  std::vector<Transform*> freshChildren_;
  mutable bool listedFresh_ = false;
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldScale_ = Vector3::One();
};

}  // namespace engine
