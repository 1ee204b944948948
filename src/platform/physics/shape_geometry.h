#pragma once

#include <optional>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace engine {

enum class ShapeKind { Box, Sphere, Capsule };

// A collider's solid in world space, scale already applied. The exact tests below answer the
// queries per collider, so each collider of a compound body is found on its own.
struct ShapeGeometry {
  ShapeKind kind = ShapeKind::Box;
  Vector3 position;
  Quaternion rotation;
  Vector3 halfExtents;     // box
  float radius = 0.0f;     // sphere and capsule
  float halfSegment = 0.0f;  // capsule: half the distance between the centres of its caps
  int axis = 1;            // capsule: 0 = x, 1 = y, 2 = z in the shape's own axes
};

struct RayIntersection {
  float distance = 0.0f;
  Vector3 normal;
};

// The point of the solid nearest to `point`; `point` itself when it lies inside.
Vector3 ClosestPointOnShape(const ShapeGeometry& shape, const Vector3& point);
bool ShapeContainsPoint(const ShapeGeometry& shape, const Vector3& point);
// Touching counts as overlapping.
bool ShapeOverlapsSphere(const ShapeGeometry& shape, const Vector3& center, float radius);
// Where a ray from outside enters the solid, within `maxDistance`; none from inside.
std::optional<RayIntersection> IntersectRay(const ShapeGeometry& shape, const Vector3& origin,
                                            const Vector3& unitDirection, float maxDistance);
// How far a sphere starting at `origin` travels before it touches the solid, within
// `maxDistance`; none when it touches from the start. The normal points from the solid towards
// the sphere's centre at the moment of touching.
std::optional<RayIntersection> IntersectSweptSphere(const ShapeGeometry& shape, const Vector3& origin,
                                                    const Vector3& unitDirection, float radius, float maxDistance);

}  // namespace engine
