/*
 * Answers nearest-point, containment, ray and swept-sphere queries against a single box, sphere or
 * capsule. Each query is moved into the shape's own axes, where the solid is centred on the
 * origin, solved there, and its point or normal turned back to world space. Distances need no
 * conversion, because turning and shifting keep lengths. A swept sphere is treated as a ray
 * against the solid grown by the sphere's radius. Nothing is kept between calls.
 */
#include "platform/physics/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {
namespace {

// Slack for rounding when a point is turned into local axes: a point this close outside the
// surface still counts as inside.
constexpr float kInsideTolerance = 1e-5f;

// The reference form lets callers set a single component; an axis other than 0 or 1 means z.
float& Component(Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float Component(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Undoes ToWorld in reverse order: the position is subtracted first, then the rotation is
// inverted.
Vector3 ToLocal(const ShapeGeometry& shape, const Vector3& point) {
  return shape.rotation.Inverse() * (point - shape.position);
}

Vector3 ToWorld(const ShapeGeometry& shape, const Vector3& local) { return shape.position + shape.rotation * local; }

// The centre of the capsule's inner segment nearest to a local point (a sphere is a capsule
// with no segment).
Vector3 NearestSegmentPoint(const ShapeGeometry& shape, const Vector3& local) {
  Vector3 onSegment;
  if (shape.kind == ShapeKind::Capsule) {
    Component(onSegment, shape.axis) = Clamp(Component(local, shape.axis), -shape.halfSegment, shape.halfSegment);
  }
  return onSegment;
}

// Boxes clamp each axis; round shapes pull the point towards the nearest core point until it is
// `radius` away. For a y capsule with halfSegment 2 and radius 1, (3, 6, 0) has core (0, 2, 0) and
// offset (3, 4, 0) of length 5, giving (0.6, 2.8, 0).
Vector3 ClosestLocal(const ShapeGeometry& shape, const Vector3& local) {
  if (shape.kind == ShapeKind::Box) {
    const Vector3& h = shape.halfExtents;
    return {Clamp(local.x, -h.x, h.x), Clamp(local.y, -h.y, h.y), Clamp(local.z, -h.z, h.z)};
  }
  const Vector3 core = NearestSegmentPoint(shape, local);
  const Vector3 outwards = local - core;
  const float distance = outwards.Magnitude();
  // Also covers a point exactly on the core, where the division below would be by zero.
  if (distance <= shape.radius) return local;
  return core + outwards * (shape.radius / distance);
}

// Solves the quadratic for the distance along the ray. `direction` must have unit length, which is
// why its squared term does not appear. Starting 5 in front of the centre with radius 1: b = -5, c
// = 24, discriminant 1, so t = 5 - 1 = 4.
std::optional<float> EnterSphere(const Vector3& origin, const Vector3& direction, const Vector3& center, float radius) {
  const Vector3 offset = origin - center;
  const float b = Dot(offset, direction);
  const float c = offset.SqrMagnitude() - radius * radius;
  if (c <= 0.0f) return std::nullopt;  // starts inside
  const float discriminant = b * b - c;
  if (discriminant < 0.0f) return std::nullopt;
  const float t = -b - std::sqrt(discriminant);
  // The sphere lies behind the origin.
  if (t < 0.0f) return std::nullopt;
  return t;
}

// Each axis limits the ray to the stretch between two opposite faces; the ray is in the box from
// the latest `near` to the earliest `far`. For half extents of 1, origin (-3, 0, 0) and direction
// (1, 0, 0), enter is 2, leave is 4 and the normal is (-1, 0, 0).
std::optional<RayIntersection> RayBoxLocal(const Vector3& halfExtents, const Vector3& origin, const Vector3& direction) {
  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  for (int axis = 0; axis < 3; ++axis) {
    const float o = Component(origin, axis);
    const float d = Component(direction, axis);
    const float h = Component(halfExtents, axis);
    // A ray parallel to these faces either misses the box or is not limited by this axis; dividing
    // by such a small `d` would be meaningless.
    if (std::fabs(d) < 1e-12f) {
      if (o < -h || o > h) return std::nullopt;
      continue;
    }
    float near = (-h - o) / d;
    float far = (h - o) / d;
    if (near > far) std::swap(near, far);
    // The strict comparison lets the lower axis keep a tie, so a ray striking an edge gets that
    // axis's normal.
    if (near > enter) {
      enter = near;
      enterAxis = axis;
    }
    leave = std::min(leave, far);
    if (enter > leave) return std::nullopt;
  }
  if (enterAxis < 0 || enter < 0.0f) return std::nullopt;  // starts inside, or behind
  Vector3 normal;
  // The face entered looks back against the ray along the entry axis.
  Component(normal, enterAxis) = Component(direction, enterAxis) > 0.0f ? -1.0f : 1.0f;
  return RayIntersection{enter, normal};
}

// Gathers hits on the cylinder's side and on the two cap spheres and keeps the nearest. The
// capsule is taken as centred on the origin; its `position` and `rotation` are not read here.
std::optional<RayIntersection> RayCapsuleLocal(const ShapeGeometry& shape, const Vector3& origin, const Vector3& direction) {
  std::optional<RayIntersection> best;
  auto consider = [&best](float t, const Vector3& normal) {
    if (!best || t < best->distance) best = RayIntersection{t, normal};
  };
  const int axis = shape.axis;
  // For a sphere both caps fall on the centre and the side is skipped, so the cap loop alone finds
  // the hit.
  const float h = shape.kind == ShapeKind::Capsule ? shape.halfSegment : 0.0f;
  Vector3 originAcross = origin;
  Vector3 directionAcross = direction;
  Component(originAcross, axis) = 0.0f;
  Component(directionAcross, axis) = 0.0f;
  // Squared length of the direction across the axis. It drops below 1 for a slanted ray, so it
  // stays in the quadratic; near 0 the ray runs along the axis and can only enter through a cap.
  const float a = directionAcross.SqrMagnitude();
  if (h > 0.0f && a > 1e-12f) {
    const float b = Dot(originAcross, directionAcross);
    const float c = originAcross.SqrMagnitude() - shape.radius * shape.radius;
    const float discriminant = b * b - a * c;
    // An origin within the endless cylinder (c <= 0) cannot enter through the side, only through a
    // cap.
    if (c > 0.0f && discriminant >= 0.0f) {
      const float t = (-b - std::sqrt(discriminant)) / a;
      // A side hit beyond the segment's ends is not on the capsule; the caps cover that part.
      const float along = Component(origin, axis) + t * Component(direction, axis);
      if (t >= 0.0f && std::fabs(along) <= h) consider(t, (originAcross + directionAcross * t) / shape.radius);
    }
  }
  for (const float side : {-1.0f, 1.0f}) {
    Vector3 cap;
    Component(cap, axis) = side * h;
    const auto t = EnterSphere(origin, direction, cap, shape.radius);
    if (!t) continue;
    const Vector3 point = origin + direction * *t;
    // Only the outer half of each cap is surface; the inner half lies inside the cylinder.
    if (h > 0.0f && Component(point, axis) * side < h) continue;
    consider(*t, (point - cap) / shape.radius);
  }
  return best;
}

// A box grown by a sphere's radius is the union of three slabs, the box grown along one axis
// each, and twelve capsules round its edges, whose caps make the rounded corners; a ray from
// outside enters the union where it enters the first of them.
std::optional<float> RayRoundedBoxLocal(const Vector3& halfExtents, float radius, const Vector3& origin,
                                        const Vector3& direction) {
  // Only the distance is kept; IntersectSweptSphere derives the normal from the nearest point of
  // the original box.
  std::optional<float> best;
  auto consider = [&best](const std::optional<RayIntersection>& hit) {
    if (hit && (!best || hit->distance < *best)) best = hit->distance;
  };
  for (int axis = 0; axis < 3; ++axis) {
    Vector3 slab = halfExtents;
    Component(slab, axis) += radius;
    consider(RayBoxLocal(slab, origin, direction));
  }
  for (int axis = 0; axis < 3; ++axis) {
    ShapeGeometry edge;
    edge.kind = ShapeKind::Capsule;
    edge.axis = axis;
    edge.radius = radius;
    edge.halfSegment = Component(halfExtents, axis);
    // The two axes across the edge; for axis 2 they are 0 and 1. The signs `a` and `b` then pick
    // the four edges parallel to `axis`.
    const int first = (axis + 1) % 3;
    const int second = (axis + 2) % 3;
    for (const float a : {-1.0f, 1.0f}) {
      for (const float b : {-1.0f, 1.0f}) {
        Vector3 centre;
        Component(centre, first) = a * Component(halfExtents, first);
        Component(centre, second) = b * Component(halfExtents, second);
        // The origin is shifted instead of the capsule, since RayCapsuleLocal expects one centred
        // on the origin.
        consider(RayCapsuleLocal(edge, origin - centre, direction));
      }
    }
  }
  return best;
}

}  // namespace

Vector3 ClosestPointOnShape(const ShapeGeometry& shape, const Vector3& point) {
  return ToWorld(shape, ClosestLocal(shape, ToLocal(shape, point)));
}

bool ShapeContainsPoint(const ShapeGeometry& shape, const Vector3& point) {
  const Vector3 local = ToLocal(shape, point);
  return (ClosestLocal(shape, local) - local).SqrMagnitude() <= kInsideTolerance * kInsideTolerance;
}

bool ShapeOverlapsSphere(const ShapeGeometry& shape, const Vector3& center, float radius) {
  const Vector3 local = ToLocal(shape, center);
  return (ClosestLocal(shape, local) - local).SqrMagnitude() <= radius * radius;
}

// `unitDirection` must really have unit length, both for the sphere test and for `distance` to be
// comparable with `maxDistance`.
std::optional<RayIntersection> IntersectRay(const ShapeGeometry& shape, const Vector3& origin,
                                            const Vector3& unitDirection, float maxDistance) {
  const Vector3 localOrigin = ToLocal(shape, origin);
  const Vector3 localDirection = shape.rotation.Inverse() * unitDirection;
  const std::optional<RayIntersection> hit = shape.kind == ShapeKind::Box
                                                 ? RayBoxLocal(shape.halfExtents, localOrigin, localDirection)
                                                 : RayCapsuleLocal(shape, localOrigin, localDirection);
  if (!hit || hit->distance > maxDistance) return std::nullopt;
  return RayIntersection{hit->distance, (shape.rotation * hit->normal).Normalized()};
}

std::optional<RayIntersection> IntersectSweptSphere(const ShapeGeometry& shape, const Vector3& origin,
                                                    const Vector3& unitDirection, float radius, float maxDistance) {
  // A zero, negative or NaN radius leaves a plain ray, with the same rule that a start inside
  // gives no hit.
  if (!(radius > 0.0f)) {
    if (ShapeContainsPoint(shape, origin)) return std::nullopt;
    return IntersectRay(shape, origin, unitDirection, maxDistance);
  }
  if (ShapeOverlapsSphere(shape, origin, radius)) return std::nullopt;
  std::optional<float> distance;
  if (shape.kind == ShapeKind::Box) {
    distance = RayRoundedBoxLocal(shape.halfExtents, radius, ToLocal(shape, origin), shape.rotation.Inverse() * unitDirection);
  } else {
    ShapeGeometry grown = shape;
    // Growing the radius is exact for round shapes: a sphere of radius 0.5 starting 5 from the
    // centre of one of radius 1 travels 5 - 1.5 = 3.5.
    grown.radius += radius;
    if (const auto hit = IntersectRay(grown, origin, unitDirection, maxDistance)) distance = hit->distance;
  }
  // The box path has not applied `maxDistance` yet; the other path did so in IntersectRay.
  if (!distance || *distance > maxDistance) return std::nullopt;
  const Vector3 centre = origin + unitDirection * *distance;
  // At the moment of touching the centre is about `radius` away from the solid, so this difference
  // has a length to normalise.
  return RayIntersection{*distance, (centre - ClosestPointOnShape(shape, centre)).Normalized()};
}

}  // namespace engine
